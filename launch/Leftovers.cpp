#include "launch/Leftovers.h"

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "launch/Harvest.h"
#include "launch/Vault.h"
#include "platform/FileNames.h"

void KeepLeftovers(const std::string& workDir, const std::string& snapShotDir) {
  if (workDir.empty()) return;
  // The file is newer than the stored value whenever a run did not get to
  // store it; when it is the one stored, the settings file is left as it is.
  fw::Guarded([&workDir] { StoreInitData(workDir); });
  // An emulator that reuses its file names would write over these.
  if (snapShotDir.empty() || !zt::platform::DirExists(snapShotDir)) return;
  fw::Guarded([&] {
    const HarvestResult harvest = HarvestShots(workDir + "/ShOtS/", snapShotDir);
    if (harvest.stopped) fw::ShowMessage(harvest.message);
  });
}
