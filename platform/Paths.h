#pragma once
// Folders the program lives in: its own, the temporary one, the settings and data ones.
#include <string>
#include "platform/Error.h"

namespace zt::platform {

/// Folder of the running program file (from /proc/self/exe), ending in '/'.
std::string ExeDir();

/// Folder of the program's installed data (skins, the demo set), ending in
/// '/': <prefix>/share/zentrox-manager/ when the program runs from
/// <prefix>/lib/zentrox-manager/ and that folder exists; else the program's
/// own folder, as in a build tree.
std::string ProgramDataDir();

/// Whether this user may create files in the folder `dir`.
bool WritableDir(const std::string& dir);

/// Temporary folder: $TMPDIR when set and not empty, else /tmp; ends in '/'.
std::string TempDir();

/// Folder of the settings hive: $XDG_CONFIG_HOME (else ~/.config) + "/zentrox-manager".
std::string ConfigDir();

/// Folder of the user's own data: $XDG_DATA_HOME (else ~/.local/share) + "/zentrox-manager".
std::string DataDir();

/// Folder of what may be thrown away: $XDG_CACHE_HOME (else ~/.cache) + "/zentrox-manager".
std::string CacheDir();

/// Makes `path` (and its parents) a private folder: a real folder, not a link,
/// owned by this user and not writable by group or others. False, the error
/// naming the folder, when it cannot be made or an existing entry fails that.
bool EnsurePrivateDir(const std::string& path, Error* error = nullptr);

} // namespace zt::platform

namespace zt::platform {
/// The login name of the user running the program (the numeric id when unknown).
std::string UserName();
} // namespace zt::platform
