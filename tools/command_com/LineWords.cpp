#include "tools/command_com/LineWords.h"

#include <filesystem>
#include <system_error>

#include "platform/FileNames.h"

namespace fs = std::filesystem;

namespace command_com {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Span {
  size_t begin;
  size_t end;
};

std::vector<Span> FindWords(const std::string& line) {
  std::vector<Span> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    const size_t begin = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    words.push_back({begin, i});
  }
  return words;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(fs::path(path), ec);
  return (ec ? fs::path(path) : p).lexically_normal().string();
}

// The run of words from `first` that `accept` takes, longest first; `first` alone when none.
template <class Accept>
size_t LongestRun(const std::string& line, const std::vector<Span>& words, size_t first, Accept accept) {
  // Counts down to the word after `first`; a word alone is the fallback and is not tested. For a,
  // b, c it tries "a b c", then "a b", with the blanks as they stand in the line.
  for (size_t last = words.size(); last-- > first + 1;)
    if (accept(line.substr(words[first].begin, words[last].end - words[first].begin))) return last;
  return first;
}

// The shortest run of words from `first` that `accept` takes; `first` alone when none.
template <class Accept>
size_t ShortestRun(const std::string& line, const std::vector<Span>& words, size_t first, Accept accept) {
  for (size_t last = first + 1; last < words.size(); ++last)
    if (accept(line.substr(words[first].begin, words[last].end - words[first].begin))) return last;
  return first;
}

} // namespace

bool IsUnderFolder(const std::string& path, const std::string& folder) {
  std::string root = zt::platform::ResolveCase(Absolute(folder));
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::string p = zt::platform::ResolveCase(Absolute(path));
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p == root) return true;
  // A slash must follow the prefix, or "/tmp/ab" would count as inside "/tmp/a". The root "/" is
  // excepted, as it already ends in one.
  return p.size() > root.size() && p.compare(0, root.size(), root) == 0 && (root == "/" || p[root.size()] == '/');
}

std::vector<LineWord> ProgramWords(const std::string& line, const std::string& folder) {
  const std::vector<Span> words = FindWords(line);
  std::vector<LineWord> out;
  if (words.empty()) return out;
  auto text = [&](size_t first, size_t last) {
    const size_t begin = words[first].begin;
    return LineWord{line.substr(begin, words[last].end - begin), begin, words[last].end};
  };
  size_t last = LongestRun(line, words, 0, [](const std::string& s) { return zt::platform::FileExists(s); });
  out.push_back(text(0, last));
  auto inFolder = [&](const std::string& s) {
    return zt::platform::EntryExists(zt::platform::ResolveCase(s)) && IsUnderFolder(s, folder);
  };
  for (size_t i = last + 1; i < words.size(); i = last + 1) {
    // Only a path (it starts with "/") is put back together: a word that names
    // an entry stands alone, one that does not takes the words after it only
    // up to the first run that does. The longest run would let a file named
    // like the game folder plus a switch ("Jashugan  -v", from an archive)
    // swallow that switch, and a file named like two switches ("-v -f2", in
    // the folder the line runs in) would join them.
    const std::string word = line.substr(words[i].begin, words[i].end - words[i].begin);
    last = word[0] != '/' || inFolder(word) ? i : ShortestRun(line, words, i, inFolder);
    out.push_back(text(i, last));
  }
  return out;
}

} // namespace command_com
