// The stop step: cancel a running extraction and empty the game folder.
#include "app/VarConst.h"
#include "app/ZtMan_U.h"
#include "components/unzip/VCLUnZip.h"
#include "framework/Application.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "support/Kvbdelv1.h"

void TF_ZTMAN::StopProc(QObject*) {
  if (UNZIP && UNZIP->Busy()) {
    // The extraction ends by itself, at its next dispatch of messages.
    UNZIP->CancelTheOperation();
    fw::ProcessMessages();
  }
  EmptyGameFolder();
}

void EmptyGameFolder() {
  if (WorkDir.empty()) return;
  const std::string gameDir = WorkDir + "/Jashugan";
  DelTree(gameDir);
  std::string why;  // the check before the next launch reports a folder that cannot be made
  zt::platform::EnsurePrivateDir(gameDir, why);
}
