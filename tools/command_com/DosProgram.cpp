#include "tools/command_com/DosProgram.h"

#include <fstream>
#include <string_view>

#include "platform/AsciiCase.h"

namespace command_com {

namespace {

bool EndsWithNoCase(const std::string& path, std::string_view tail) {
  return path.size() >= tail.size() &&
         zt::platform::EqualNoCaseAscii(std::string_view(path).substr(path.size() - tail.size()), tail);
}

} // namespace

bool IsDosProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char head[4] = {};
  in.read(head, sizeof head);
  const std::streamsize got = in.gcount();
  if (got >= 2 && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M'))) return true;
  if (got >= 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return false;
  if (got >= 2 && head[0] == '#' && head[1] == '!') return false;
  // DOS runs an image without the MZ signature as a COM program, whatever
  // its name says.
  return EndsWithNoCase(path, ".com") || EndsWithNoCase(path, ".exe");
}

} // namespace command_com
