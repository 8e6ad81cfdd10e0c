/*
 * Cancels a busy extraction and lets its messages run before the game folder's tree is deleted and
 * made anew.
 */
#include "launch/StopStep.h"

#include "components/unzip/VCLUnZip.h"
#include "framework/Application.h"
#include "platform/Paths.h"
#include "support/Kvbdelv1.h"
#include "support/VarConst.h"

void CancelExtraction(TVCLUnZip* unzip) {
  if (unzip && unzip->Busy()) {
    unzip->CancelTheOperation();
    fw::ProcessMessages();
  }
}

void StopLaunch(TVCLUnZip* unzip) {
  CancelExtraction(unzip);
  EmptyGameFolder();
}

void EmptyGameFolder() {
  // With no work folder the path would be "/Jashugan", at the root of the file system.
  if (WorkDir.empty()) return;
  const std::string gameDir = WorkDir + "/Jashugan";
  DelTree(gameDir, fw::ProcessMessages);
  zt::platform::EnsurePrivateDir(gameDir);  // the check before the next launch reports a failure
}
