// The main window's two non-visual components of the launch: the zip
// extraction and the process launcher, with the settings the launch needs.
#include "app/ZtMan_U.h"
#include "components/unzip/VCLUnZip.h"
#include "framework/Application.h"
#include "launch/appexec.h"

void TF_ZTMAN::CreateLaunchComponents() {
  AE = new TAppExec(this);
  AE->setObjectName("AE");
  AE->SetLanguage(lgEnglish);
  AE->SetPriorityClass(pcHigh);
  AE->SetWait(true);
  AE->SetWindowState(wsMaximized);

  UNZIP = new TVCLUnZip(this);
  UNZIP->setObjectName("UNZIP");
  UNZIP->setOverwriteMode(TUZOverwriteMode::Always);
  UNZIP->setDoAll(true);
  UNZIP->setIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
  // The window repaints and the stop step is heard while members are unpacked.
  UNZIP->setDispatchStep(&fw::ProcessMessages);
  connect(UNZIP, &TVCLUnZip::OnTotalPercentDone, this, &TF_ZTMAN::DrawPerc);
  connect(UNZIP, &TVCLUnZip::OnEndUnZip, this, &TF_ZTMAN::ClearPerc);
}
