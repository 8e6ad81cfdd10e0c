#pragma once
// The program's command line: --help, --version, --list, and one ROM archive
// or ROM folder to open for this run.
#include <QStringList>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zt::app {

/// The version of this build (the CMake project version).
const char* ProgramVersion();

/// What the command line asks of this run: a ROM folder to show instead of
/// the stored one, and the archive in it to select (both empty: as stored).
struct StartRequest {
  std::string romDir;  // ends in '/'
  std::string game;    // the archive's file name in romDir
};

/// Reads the program's arguments (the program name first). --help and
/// --version print to `out` and give exit code 0; --list prints the game
/// library to `out` (problems to `err`); an unknown option, more
/// than one argument, or an argument that is neither a ROM archive (a file
/// named *.zip) nor a folder prints an error and the usage line to `err` and
/// gives 2. Nothing when the program should start; `start` (when given) then
/// takes the archive or folder named. Qt's own window-system options
/// (-platform NAME, -display NAME, ...) are no errors: the GUI application
/// object takes them. `bytes` (when given) are the same arguments as the
/// bytes they came as: a file name need not be text, and is opened by
/// them. Needs an application object (for the help text).
std::optional<int> HandleCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err,
                                     StartRequest* start = nullptr,
                                     const std::vector<std::string>* bytes = nullptr);

/// HandleCommandLine on the program's own arguments, printing to the
/// standard streams. Runs before the GUI application object: with arguments
/// given it makes a console-only application object of its own for the
/// parse (unless one stands), so --help and --version work without a display.
std::optional<int> HandleCommandLine(int argc, char** argv, StartRequest& start);

/// Until it goes, a failure of Qt to open a display ends the program with
/// one line on stderr, "zentrox-manager: cannot open a display: <reason>",
/// and exit code 1, instead of Qt's abort. Made before the GUI application
/// object, dropped once it stands.
class DisplayFailureGuard final {
 public:
  DisplayFailureGuard();
  ~DisplayFailureGuard();
  DisplayFailureGuard(const DisplayFailureGuard&) = delete;
  DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

} // namespace zt::app
