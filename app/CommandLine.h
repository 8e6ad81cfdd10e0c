#pragma once
// The program's command-line options: --help, --version and --list.
#include <QStringList>
#include <optional>
#include <ostream>

namespace zt::app {

/// The version of this build (the CMake project version).
const char* ProgramVersion();

/// Reads the program's arguments (the program name first). --help and
/// --version print to `out` and give exit code 0; --list prints the game
/// library to `out` (problems to `err`); an unknown option prints
/// an error to `err` and gives 2. Nothing when the program should start.
/// Qt's own window-system options (-platform NAME, -display NAME, ...) are
/// no errors: the GUI application object takes them.
/// Needs an application object (for the help text), touches nothing else.
std::optional<int> HandleCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err);

/// HandleCommandLine on the program's own arguments, printing to the
/// standard streams. Runs before the GUI application object: with options
/// given it makes a console-only application object of its own for the
/// parse, so --help and --version work without a display.
std::optional<int> HandleCommandLine(int argc, char** argv);

} // namespace zt::app
