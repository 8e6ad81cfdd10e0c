#pragma once
// The launch of a game: from a click on a title to the end of the emulator's run.
#include <cstdint>
#include <string>
#include <vector>
#include "launch/GameFolderSweep.h"
#include "launch/Options.h"
#include "launch/SnapshotNumbers.h"

class QWidget;
class TAppExec;
class TVCLUnZip;

/// What one launch leaves to the next: the game folder still being emptied,
/// the snapshot folder's numbers.
struct LaunchState {
  GameFolderSweep gameFolder;
  SnapshotNumbers snapshots;
};

/// A run of the emulator as the launch saw it.
struct EmulatorRun {
  std::int64_t started = 0;         // wall clock, seconds since the epoch
  std::int64_t seconds = 0;         // how long the emulator ran
  std::vector<std::string> shots;   // the screenshots it left, as stored
};

/// What the launch needs of the window it starts from.
class LaunchHost {
 public:
  virtual ~LaunchHost() = default;
  /// The window disabled while the launch runs.
  virtual QWidget& Window() = 0;
  /// Hides the windows that would lie over the emulator's screen.
  virtual void HideSideWindows() = 0;
  /// Draws every title at rest, as when the pointer has left them.
  virtual void ResetHighlight() = 0;
  /// Makes sure the work folder is still the private one (WorkDir follows).
  virtual void CheckWorkFolder() = 0;
  /// The option menu's marks.
  virtual EmulatorOptions Options() const = 0;
  /// The extraction component, its events bound to the window's meter.
  virtual TVCLUnZip& Unzip() = 0;
  /// The process launcher with the window's settings.
  virtual TAppExec& Exec() = 0;
  /// Puts the meter's area back as the skin draws it.
  virtual void RepaintMeter() = 0;
  /// After the emulator's run: the skin list read again, a random skin on request.
  virtual void AfterRun() = 0;
  /// What the launches of this window keep from one to the next.
  virtual LaunchState& State() = 0;
  /// The emulator ran (its screenshots filed): for the play record.
  virtual void EmulatorRan(const EmulatorRun& run) { (void)run; }
};

/// Launches the game of archive `romPath` under `title`: the archives are
/// unpacked, the batch file run, the init data kept, the screenshots filed.
/// The window takes input again once the screenshots are stored; the game
/// folder is emptied on a worker, which the next launch waits for once its
/// archives are unpacked, before its emulator starts. An error
/// is shown here, and the game folder emptied, with the window enabled again.
void RunLaunch(LaunchHost& host, const std::string& romPath, const std::string& title);
