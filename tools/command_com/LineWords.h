#pragma once
// The words of a program line as the program receives them. Words are split
// at blanks, as DOS does; a path with blanks in it (an unquoted temporary
// folder such as "/tmp/my dir") is put back together where it names a file.
#include <string>
#include <vector>

namespace command_com {

/// True when `path` is `folder` or lies inside it (both made absolute, names
/// found without regard to case).
bool IsUnderFolder(const std::string& path, const std::string& folder);

/// One word of a line: its text and where it stands in the line.
struct LineWord {
  std::string text;
  size_t begin = 0;
  size_t end = 0;
};

/// The program and its arguments for `line`. The program is the longest run of
/// leading words that names an existing file, as an unquoted path starts the
/// longest program it names; after it, an absolute path (a word starting with
/// "/") that does not name an existing entry inside `folder` is joined with
/// the words after it up to the first (shortest) run that does, which is one
/// argument; every other word stands alone (so a new file's path with blanks
/// in it stays apart, and a file named like an argument plus a switch, or
/// like two switches, never joins them).
std::vector<LineWord> ProgramWords(const std::string& line, const std::string& folder);

} // namespace command_com
