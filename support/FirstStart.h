#pragma once
// What the first start needs without widgets: whether there are settings
// yet, the default paths, whether DOSBox is there, and the demo set.
#include <string>

namespace zt::firststart {

/// Whether the settings file exists (a first start when it does not).
bool SettingsExist();

/// The defaults of the five path settings.
struct PathDefaults {
  std::string emulator;   // ZTzip
  std::string bios;       // BiosZip
  std::string roms;       // RomDir
  std::string snapshots;  // SnapShotDir
  std::string thumbs;     // ThumbDir
};

/// The defaults: the program's folder for both archives and no folders, as
/// ever, when the program runs from a folder of its own that the user may
/// write (a build tree, an unpacked copy); for an installed program, or one
/// whose folder the user may not write, folders of the user's own under
/// `dataDir` (which ends in '/'), made when the setup window is closed.
PathDefaults DefaultPaths(const std::string& programDir, bool installed, bool programDirWritable,
                          const std::string& dataDir);

/// DefaultPaths for the running program.
PathDefaults DefaultPaths();

/// Makes the folders that `defaults` name (the ROM, snapshot and thumbnail
/// folders; none for a program's own defaults), so that a first start's
/// checks find them; false with `why` naming a folder that cannot be made.
bool MakeDefaultFolders(const PathDefaults& defaults, std::string& why);

/// The DOSBox the DOS emulator would run in: the program $ZT_DOSBOX names,
/// else dosbox on PATH; empty when there is none.
std::string FoundDosBox();

/// The folder the demo set is copied from: the installed one, else the one
/// a build tree makes (demo-set/ beside the program's bin/); empty when none.
std::string DemoSourceDir();

/// The folder the demo set is made in: $XDG_DATA_HOME/zentrox-manager/demo/.
std::string DemoDir();

/// Copies the demo set from `source` into `target` (files there already are
/// kept, so a second run keeps what the user changed), writes the settings
/// that point at it, and puts the demo's dosbox.conf (DOSBox in a window)
/// beside the settings unless the user has one. False with `why` naming
/// what failed.
bool MakeDemoSet(const std::string& source, const std::string& target, std::string& why);

} // namespace zt::firststart
