#pragma once
// The work folder under the temporary folder: chosen private, held by one
// running copy of the program, checked before each launch, removed at exit.
#include <string>

#include "platform/FolderLock.h"

/// Name of the work folder in the temporary folder.
inline constexpr const char* kWorkFolderName = "Zentrox.Man";

/// Where the work folder goes when the temporary folder's path cannot be used.
inline constexpr const char* kFallbackTempDir = "/tmp/";

/// The work folder a copy of the program uses.
struct WorkFolder {
  std::string path;                // no trailing '/'; empty when none can be used
  zt::platform::FolderLock lock;   // held while the copy runs
  std::string message;             // what the user is told about the choice, or empty
};

/// Chooses and locks the work folder: tempDir + "Zentrox.Man" when it (and its
/// "Jashugan") is private and no other running copy holds it, else the same
/// name with a number (".2", ".3", ...) that is private and free. When the
/// name itself is not private, the user's own name ("Zentrox.Man.<user>")
/// is used the same way and `message` says why. `refused`, when given, is the
/// reason the folder in use failed its check: the user's own name is chosen
/// then, with that reason in the message. A path that holds a control
/// character (which the batch file's command line cannot carry) is never
/// used: a temporary folder with one is refused in the message, and the
/// folder is chosen in `fallbackTempDir` instead.
WorkFolder AcquireWorkFolder(const std::string& tempDir, const std::string& userName,
                             const std::string& refused = std::string(),
                             const std::string& fallbackTempDir = kFallbackTempDir);

/// True when the folder of `work` is still the one locked, private, with a
/// private "Jashugan"; else false with the reason, naming the folder.
bool CheckWorkFolder(const WorkFolder& work, std::string& why);

/// Removes the work folder at exit, but leaves a "Shots" folder that holds a
/// screenshot (one the harvest could not store) for the next start; the
/// work folder then stays with that folder alone.
void RemoveWorkFolder(const std::string& path);
