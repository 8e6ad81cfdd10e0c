#pragma once
// The program's command-line options: --help and --version, nothing else.
#include <QStringList>
#include <optional>
#include <ostream>

namespace zt::app {

/// The version of this build (the CMake project version).
const char* ProgramVersion();

/// Reads the program's arguments (the program name first). --help and
/// --version print to `out` and give exit code 0; an unknown option prints
/// an error to `err` and gives 2. Nothing when the program should start.
/// Needs the application object (for the help text), touches nothing else.
std::optional<int> HandleCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err);

/// HandleCommandLine on the application's own arguments, printing to the
/// standard streams.
std::optional<int> HandleCommandLine();

} // namespace zt::app
