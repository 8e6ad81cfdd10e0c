#include "launch/Pipeline.h"

#include <chrono>
#include <future>
#include <optional>

#include "components/unzip/VCLUnZip.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Resources.h"
#include "launch/BatchFile.h"
#include "launch/Extender.h"
#include "launch/Harvest.h"
#include "launch/Leftovers.h"
#include "launch/StopStep.h"
#include "launch/Vault.h"
#include "launch/WindowDisabled.h"
#include "launch/appexec.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "support/VarConst.h"

namespace pf = zt::platform;

namespace {

constexpr const char* kCommand = "command.com /C ZtMan.BaT";
// Where command.com tells why it could not run a line of the batch file.
constexpr const char* kReasonFile = "/ZtMan.ERR";

// Runs one step; an error it raises is given the step's name.
template <class F>
void Step(const std::string& what, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    throw fw::Exception(what + ": " + e.what());
  }
}

// Extracts every member of `archive` flat into `destDir`; the archive is
// closed again on every path, so the next one starts clean.
void Extract(TVCLUnZip& unzip, const std::string& archive, const std::string& destDir, const std::string& what) {
  struct Closer {
    TVCLUnZip& zip;
    ~Closer() { zip.ClosZip(); }
  } closer{unzip};
  Step("Extracting the " + what + " " + archive + " into " + destDir + " failed", [&] {
    unzip.setZipName(archive);
    unzip.setDestDir(destDir);
    unzip.UnZip();
  });
}

// The launch's archives unpacked at once, each put in place in its turn;
// whatever the launch does not get to is dropped with its files.
class ArchivesAhead final {
 public:
  ArchivesAhead(TVCLUnZip& unzip, const std::vector<TUnZipTarget>& archives) : unzip_(unzip) {
    unzip_.UnZipAhead(archives);
  }
  ~ArchivesAhead() { unzip_.DropAhead(); }
  ArchivesAhead(const ArchivesAhead&) = delete;
  ArchivesAhead& operator=(const ArchivesAhead&) = delete;

 private:
  TVCLUnZip& unzip_;
};

void WriteFile(const std::string& path, const std::string& data, const std::string& what) {
  // Our own file in our own folder: one of that name in another case (from
  // an archive) is the one replaced, so that DOS sees a single file.
  pf::Error error;
  if (!pf::WriteWorkFile(pf::ResolveCase(path), data, &error))
    throw fw::Exception("The " + what + " could not be written: " + error.message);
}

// Raises the reason command.com gave for a batch line it could not run (the
// emulator missing or not executable), when it gave one; an emulator that
// merely ends with an error code gives none.
void ThrowCommandFailure(const std::string& reasonFile) {
  if (pf::KindOf(reasonFile) != pf::EntryKind::Other) return;
  std::string reason;
  pf::ReadWholeFile(reasonFile, reason);
  pf::DeleteFileNormal(reasonFile);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  throw fw::Exception(reason.empty() ? std::string("command.com could not run the batch file") : reason);
}

// The launcher set to run the batch file in the work folder.
void SetCommand(TAppExec& exec) {
  exec.SetExeName(kCommand);
  exec.SetExePath(WorkDir);
}

// The batch file's command started ahead of its run, so that its own start
// takes no time between the archives and the emulator; on every other way
// out it ends without doing anything.
class CommandAhead final {
 public:
  explicit CommandAhead(TAppExec& exec) : exec_(exec) {
    SetCommand(exec_);
    exec_.StartAhead();
  }
  ~CommandAhead() { exec_.DropAhead(); }
  CommandAhead(const CommandAhead&) = delete;
  CommandAhead& operator=(const CommandAhead&) = delete;

 private:
  TAppExec& exec_;
};

// The emulator's init data kept on a worker while the screenshots are
// harvested, so that the settings file and the screenshots are made durable
// at the same time; Finish() shows a failure, and is waited for on every way out.
class InitDataStore final {
 public:
  explicit InitDataStore(const std::string& workDir)
      : done_(std::async(std::launch::async, [workDir] { StoreInitData(workDir); })) {}
  ~InitDataStore() {
    if (done_.valid()) done_.wait();
  }
  InitDataStore(const InitDataStore&) = delete;
  InitDataStore& operator=(const InitDataStore&) = delete;

  void Finish() {
    if (done_.valid()) fw::Guarded([this] { done_.get(); });
  }

 private:
  std::future<void> done_;
};

class Launch final {
 public:
  Launch(LaunchHost& host, const std::string& romPath, const std::string& title)
      : host_(host), romPath_(romPath), title_(title) {}

  // Returns normally also after a message that ends the run.
  void Run();

 private:
  // The archives and the run of the emulator; false when an archive is missing.
  bool ExtractAndRun();
  // The harvest and the game folder's sweep; the harvest's message, if any.
  std::string HarvestAndStop();

  EmulatorRun run_;
  LaunchHost& host_;
  const std::string& romPath_;
  const std::string& title_;
};

void Launch::Run() {
  host_.HideSideWindows();
  WindowDisabled disabled(&host_.Window());
  host_.ResetHighlight();
  host_.CheckWorkFolder();
  if (WorkDir.empty()) throw fw::Exception("There is no work folder to unpack the game into");
  // The ROM set's one pool of workers has the small archives done alongside
  // from here on; nothing is put in place before each archive's step below.
  const ArchivesAhead ahead(host_.Unzip(), {{ZTzip, WorkDir}, {BiosZip, WorkDir}, {romPath_, WorkDir + "/Jashugan"}});
  // A run that never ended (the program killed, or a folder taken over from
  // one) left init data and screenshots that this run would overwrite.
  KeepLeftovers(WorkDir, SnapShotDir);

  if (ExtractAndRun()) {
    // The emulator has run: a failure to keep its init data is shown, and the
    // screenshots are harvested all the same.
    InitDataStore initData(WorkDir);
    if (!pf::DirExists(SnapShotDir)) {
      initData.Finish();
      fw::ShowMessage(" SnapShot Folder Not Found! ");
      fw::Guarded([this] { host_.EmulatorRan(run_); });
      return;
    }
    const std::string harvestMessage = HarvestAndStop();
    initData.Finish();
    if (!harvestMessage.empty()) fw::ShowMessage(harvestMessage);
    fw::Guarded([this] { host_.EmulatorRan(run_); });
  }
  host_.RepaintMeter();
  host_.AfterRun();
}

bool Launch::ExtractAndRun() {
  TVCLUnZip& unzip = host_.Unzip();
  if (!pf::FileExists(ZTzip)) {
    fw::ShowMessage(" Zentrox Archive Not Found! ");
    return false;
  }
  const std::string gameDir = WorkDir + "/Jashugan";
  Extract(unzip, ZTzip, WorkDir, "emulator archive");
  // Fails when a "zentrox.exe" is there already; the older one is then run.
  if (pf::FileExists(WorkDir + "/zenbeta.exe")) pf::RenameNoReplace(WorkDir + "/zenbeta.exe", WorkDir + "/zentrox.exe");

  if (!pf::FileExists(BiosZip)) {
    fw::ShowMessage(" NeoGeo Bios Archive Not Found! ");
    return false;
  }
  Extract(unzip, BiosZip, WorkDir, "BIOS archive");

  if (!pf::FileExists(romPath_)) {
    fw::ShowMessage(" ROM Archive Not Found! ");
    return false;
  }
  // command.com starts now, and waits at its gate while the ROM archive's
  // last members unpack, when the workers leave cores free.
  TAppExec& exec = host_.Exec();
  const CommandAhead command(exec);
  // The work folder's archives are in: the extender is written while the
  // ROM archive unpacks into the game folder, and put in place after it.
  std::optional<ExtenderStage> extender;
  Step("Writing the DOS extender failed", [&] {
    extender.emplace(WorkDir, ZTzip, pf::ConfigDir(), fw::LendResource("EXE", "DOS4GW"));
  });
  Extract(unzip, romPath_, gameDir, "ROM archive");
  // The last game's files, moved out of the game folder when it ended, were
  // removed by a worker meanwhile: they are gone before the emulator can see
  // the work folder.
  host_.State().gameFolder.Wait(WorkDir);

  Step("Writing the DOS extender failed", [&] { extender->Place(); });
  RestoreInitData(WorkDir);
  WriteFile(WorkDir + "/ZtMan.BaT", BatchFileText(WorkDir, title_, OptionSwitches(host_.Options())),
            "batch file " + WorkDir + "/ZtMan.BaT");

  // The snapshot folder's numbers are read while the game runs, for its harvest.
  if (pf::DirExists(SnapShotDir)) host_.State().snapshots.ReadAhead(pf::ResolveCase(SnapShotDir));
  const std::string reasonFile = WorkDir + kReasonFile;
  pf::DeleteFileNormal(reasonFile);
  Step(std::string("Running \"") + kCommand + "\" in " + WorkDir + " failed", [&] {
    SetCommand(exec);
    run_.started = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
    const auto began = std::chrono::steady_clock::now();
    exec.RunExe();
    run_.seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    ThrowCommandFailure(reasonFile);
  });
  // The emulator got the work folder at its spawn; the program's own current
  // folder follows it here, and only here, and stays there until the archive
  // list is read again, which makes the archive folder current.
  pf::SetCurrentFolder(WorkDir);  // the emulator ran there: the folder can be entered
  return true;
}

std::string Launch::HarvestAndStop() {
  const std::string shots = WorkDir + "/Shots/";
  // A folder that cannot be made leaves nothing to harvest.
  if (!pf::DirExists(shots)) pf::EnsurePrivateDir(WorkDir + "/ShOts");
  HarvestResult harvest = HarvestShots(WorkDir + "/ShOtS/", SnapShotDir, host_.State().snapshots);
  run_.shots = std::move(harvest.stored);
  CancelExtraction(&host_.Unzip());
  host_.State().gameFolder.MoveAside(WorkDir);
  return harvest.stopped ? harvest.message : std::string();
}

} // namespace

void RunLaunch(LaunchHost& host, const std::string& romPath, const std::string& title) {
  // Called from a label's signal, outside any event the application object
  // watches: an error is shown here, with the window already enabled again.
  try {
    Launch(host, romPath, title).Run();
  } catch (const std::exception& e) {
    // A launch that failed part way leaves no game members for the next one.
    fw::Guarded([] { EmptyGameFolder(); });
    fw::Guarded([&host] { host.RepaintMeter(); });
    if (fw::Application) fw::Application->ShowException(e);
  }
  // The last game's files go once the window takes input again.
  host.State().gameFolder.RemoveAside();
}
