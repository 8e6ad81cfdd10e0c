#include "skins/SkinFiles.h"

#include <algorithm>
#include <chrono>
#include "platform/AsciiCase.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "support/Kvbdelv1.h"

namespace zt::skins {

namespace {

// The order of the folder listing: ASCII letters compared as lower case.
bool LessNoCase(const std::string& a, const std::string& b) {
  // Bytes compare unsigned, so that names in UTF-8 sort after the ASCII ones.
  auto lower = [](char c) { return static_cast<unsigned char>(zt::platform::LowerAscii(c)); };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return lower(x) < lower(y); });
}

} // namespace

std::string SkinFolder(const std::string& skinsDir, const std::string& name) {
  return skinsDir + name + "/";
}

std::string UserSkinsDir() {
  return zt::platform::DataDir() + "/Skins/";
}

std::string SkinFolder(const std::string& skinsDir, const std::string& userSkinsDir, const std::string& name) {
  // Without the empty check, the bare name would be tested relative to the current folder.
  if (!userSkinsDir.empty() && zt::platform::DirExists(userSkinsDir + name)) return SkinFolder(userSkinsDir, name);
  return SkinFolder(skinsDir, name);
}

TColor ColorFromLine(const std::string& line) {
  auto component = [&](uint16_t n) { return static_cast<TColor>(TextToInt(GetField(line, ' ', n)) & 0xFF); };
  // "255 128 0" gives 255 + 256 * 128 + 0 = 33023; a component of 300 is cut to 44.
  return component(1) + 256 * component(2) + 65536 * component(3);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  // Without a NUL, find returns npos and the minimum falls back to the full size.
  const size_t end = std::min(text.find('\0'), text.size());
  size_t at = 0;
  while (at < end) {
    size_t stop = at;
    while (stop < end && text[stop] != '\r' && text[stop] != '\n') ++stop;
    lines.push_back(text.substr(at, stop - at));
    at = stop;
    // CR is tested before LF so that a CR LF pair ends one line, not two: "a\r\n\r\nb" gives "a",
    // "" and "b".
    if (at < end && text[at] == '\r') ++at;
    if (at < end && text[at] == '\n') ++at;
  }
  return lines;
}

SkinDescription ParseDescription(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  // Going backwards keeps the indexes still to be visited valid after an erase.
  for (size_t i = lines.size(); i-- > 0;)
    if (LeftChars(lines[i], 2) == "//") lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  // Padding comes after comment removal, so that lines[0] to lines[8] exist below.
  if (lines.size() < 9) lines.resize(10);
  SkinDescription d;
  d.author = lines[0];
  d.mail = lines[1];
  d.url = lines[2];
  d.romCount = ColorFromLine(lines[3]);
  d.title = ColorFromLine(lines[4]);
  d.titleActive = ColorFromLine(lines[5]);
  d.about = ColorFromLine(lines[6]);
  d.link = ColorFromLine(lines[7]);
  d.linkActive = ColorFromLine(lines[8]);
  return d;
}

SkinDescription ReadDescription(const std::string& fileName) {
  std::string text;
  if (!zt::platform::ReadWholeFile(fileName, text)) text.clear();
  return ParseDescription(text);
}

std::vector<std::string> SkinList(const std::string& skinsDir) {
  std::vector<std::string> names{NoSkinName};
  const TStringList folders = ListSubDirs(skinsDir, false);
  // The first entry is the Skins folder itself.
  for (size_t i = 1; i < folders.size(); ++i) names.push_back(GetField(folders[i], '/', CountFields(folders[i], '/')));
  return names;
}

std::vector<std::string> SkinList(const std::string& skinsDir, const std::string& userSkinsDir) {
  std::vector<std::string> names = SkinList(skinsDir);
  const std::vector<std::string> own = SkinList(userSkinsDir);
  for (auto name = own.begin() + 1; name != own.end(); ++name) {
    // The search is repeated for each name because an insert invalidates iterators; inserting at
    // the found position keeps the list sorted for the next search.
    const auto at = std::lower_bound(names.begin() + 1, names.end(), *name, LessNoCase);
    // lower_bound already ensures *at is not less than *name, so this one test proves them equal:
    // "red" replaces "Red".
    if (at != names.end() && !LessNoCase(*name, *at)) *at = *name;
    else names.insert(at, *name);
  }
  return names;
}

int RandomPickIndex(uint32_t r, int count) {
  // With count 5, r = 10 gives 10 % 4 + 1 = 3; a count of 1 would divide by zero.
  return static_cast<int>(r % static_cast<uint32_t>(count - 1)) + 1;
}

void SkinRandom::Reseed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  // The XOR folds the upper half of the clock count into the low 32 bits, which are what the
  // engine's seed uses.
  engine_.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

uint32_t SkinRandom::Next() {
  return std::uniform_int_distribution<uint32_t>(0, RandomRange - 1)(engine_);
}

} // namespace zt::skins
