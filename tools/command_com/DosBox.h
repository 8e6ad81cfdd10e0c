#pragma once
// Running a DOS program in DOSBox: the folder of the batch file becomes drive
// C:, the program line is given in DOS form, and a configuration written for
// the run sets DOSBox up for a game (full screen, fast CPU, most memory, SVGA,
// sound card) and closes it when the program ends. The DOS program cannot reach
// the rest of the host: no other drive, no MOUNT (DOSBox's secure mode).
#include <string>
#include <vector>

#include "tools/command_com/LineWords.h"

namespace command_com {

/// The DOSBox to run: the program $ZT_DOSBOX names (`named`, when not empty),
/// else "dosbox" on PATH. Empty with `why` naming the DOS program `program`
/// and what to install when none is found.
std::string FindDosBox(const std::string& named, const std::string& program, std::string& why);

enum class DosFormResult { Outside, Done, NotDos };

/// The DOS form of `path` inside `root`, which DOSBox shows as C:: "C:\" and
/// the names below it, upper-cased and separated by "\". Outside when the path
/// lies elsewhere; NotDos (with `why`) when a name does not fit DOS's 8.3 names.
DosFormResult DosForm(const std::string& path, const std::string& root, std::string& dos, std::string& why);

/// The DOS command line for `line`, whose words are `words` (the first being
/// the program): every word that is a path inside `root` in its DOS form, every
/// other word and every blank as it stands. False with `why` when the program
/// lies outside `root`, a name is not a DOS name, or the line is too long for DOS.
bool DosCommandLine(const std::string& line, const std::vector<LineWord>& words, const std::string& root,
                    std::string& dosLine, std::string& why);

struct DosBoxJob {
  std::string dosbox;      // the DOSBox program
  std::string root;        // the folder mounted as C:
  std::string config;      // our configuration file, written for this run
  std::string userConfig;  // the user's own configuration, read after ours; empty when none
  std::string dosLine;     // the DOS command line to run
  std::string shownFile;   // DOS path of the text shown before the program (the batch file's echo); empty when none
};

/// The text of the configuration written for each run.
std::string DosBoxConfig();

/// DOSBox's argument list (the program first) for `job`: the set-up runs
/// unechoed, the screen is cleared, the shown file typed, then the program
/// runs. False with `why` when the folder's name cannot be given to DOSBox's MOUNT.
bool DosBoxArguments(const DosBoxJob& job, std::vector<std::string>& args, std::string& why);

/// The user's own configuration, `configDir`/dosbox.conf, when it exists; else empty.
std::string UserDosBoxConfig(const std::string& configDir);

} // namespace command_com
