#pragma once
// The DOS extender the emulator needs beside it. The one the program carries
// is a stand-in, so a real one wins: an extender that came in the emulator
// archive is left as it is, and a DOS4GW.EXE the user keeps in the settings
// folder is written in the stand-in's place.
#include <string>
#include <string_view>

#include "platform/FileNames.h"

/// The name under which the emulator archive `zip` holds an extender member
/// (any letter case), as it is extracted; empty when it holds none.
std::string ExtenderInArchive(const std::string& zip);

/// The user's own extender, DOS4GW.EXE in `configDir` (any letter case); empty when there is none.
std::string UserExtender(const std::string& configDir);

/// Puts the extender for a launch into `workDir`: the archive's own (from
/// `emulatorZip`) stays, else the user's from `configDir`, else `builtIn`, as
/// "DoS4gW.ExE". Other copies differing only in case are removed, so the DOS
/// program finds just one. Raises fw::Exception naming the file that failed.
void WriteExtender(const std::string& workDir, const std::string& emulatorZip, const std::string& configDir,
                   std::string_view builtIn);

/// WriteExtender in two steps, so that the writing goes on while the game's
/// archive unpacks: made once the archives of `workDir` are in, it decides
/// which extender the launch gets and writes the user's or the built-in one
/// under a temporary name; Place() puts it in place. Either raises
/// fw::Exception naming the file that failed; one never placed is removed.
class ExtenderStage final {
 public:
  ExtenderStage(const std::string& workDir, const std::string& emulatorZip, const std::string& configDir,
                std::string_view builtIn);
  ExtenderStage(const ExtenderStage&) = delete;
  ExtenderStage& operator=(const ExtenderStage&) = delete;

  /// Removes the work folder's other extenders and gives the written one its name.
  void Place();

 private:
  std::string workDir_;
  std::string keep_;        // the name the one extender has
  bool fromArchive_ = false;
  zt::platform::StagedWorkFile file_;
};

/// Which extender a launch with the emulator archive `emulatorZip` writes, in
/// words for the setup window.
std::string ExtenderNote(const std::string& emulatorZip, const std::string& configDir);
