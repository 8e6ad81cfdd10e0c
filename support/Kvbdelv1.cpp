#include "support/Kvbdelv1.h"
#include "support/RegSave.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "platform/AsciiCase.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/SettingsHive.h"

namespace {

namespace pf = zt::platform;

using pf::LowerAscii;

// The list order: ASCII letters compare without case, other bytes by value.
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Adds `s` to the sorted list unless an equal text (without case) is there.
void AddSorted(TStringList& list, const std::string& s) {
  auto pos = std::lower_bound(list.begin(), list.end(), s,
                              [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  if (pos != list.end() && CompareNoCase(*pos, s) == 0) return;
  list.insert(pos, s);
}

bool IsHexDigit(char c, int& value) {
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else return false;
  return true;
}

bool IsDecDigit(char c, int& value) {
  if (c < '0' || c > '9') return false;
  value = c - '0';
  return true;
}

// Digits of `base` from s[pos] to the end; false when none, a non-digit, or
// a magnitude above `limit`.
bool ReadAllDigits(const std::string& s, size_t pos, int base, int64_t limit, int64_t& value) {
  if (pos >= s.size()) return false;
  value = 0;
  for (; pos < s.size(); ++pos) {
    int d = 0;
    if (!(base == 16 ? IsHexDigit(s[pos], d) : IsDecDigit(s[pos], d))) return false;
    value = value * base + d;
    if (value > limit) return false;
  }
  return true;
}

std::string HiveKey(const std::string& key) {
  return "HKEY_CURRENT_USER\\" + key;
}

// The stored text up to its first NUL, or nothing when the value is missing.
std::optional<std::string> ReadText(const std::string& key, const std::string& name) {
  std::optional<std::string> v = pf::HiveRead(HiveKey(key), name);
  if (v) {
    const size_t nul = v->find('\0');
    if (nul != std::string::npos) v->resize(nul);
  }
  return v;
}

// Key stream value for byte i (from 1): character number (i mod L), 0 standing for 0.
unsigned KeyValue(const std::string& key, size_t i) {
  const size_t j = i % key.size();
  return j == 0 ? 0u : static_cast<unsigned char>(key[j - 1]);
}

std::string WithoutTrailingSlash(const std::string& dir) {
  return RightChars(dir, 1) == "/" ? dir.substr(0, dir.size() - 1) : dir;
}

std::string Child(const std::string& dir, const std::string& name) {
  return dir + (!dir.empty() && dir.back() == '/' ? "" : "/") + name;
}

// Adds the sub-folders of `dir` to the list; true when it has any.
bool AddSubDirs(TStringList& list, const std::string& dir) {
  bool any = false;
  for (const pf::DirEntry& e : pf::FindFiles(dir, "*.*", 63)) {
    if ((e.attrs & pf::faDirectory) == 0 || e.name == "." || e.name == "..") continue;
    AddSorted(list, Child(dir, e.name));
    any = true;
  }
  return any;
}

} // namespace

std::string GetExeDir() {
  return pf::ExeDir();
}

std::string GetTempDir() {
  return pf::TempDir();
}

std::string IntToText(int32_t n) {
  return std::to_string(n);
}

int32_t TextToInt(const std::string& s) {
  size_t pos = 0;
  while (pos < s.size() && s[pos] == ' ') ++pos;
  bool negative = false;
  int base = 10;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
    negative = s[pos] == '-';
    ++pos;
  } else if (pos < s.size() && s[pos] == '$') {
    base = 16;
    ++pos;
  }
  // Numbers beyond 32 bits are outside this routine's use; they saturate.
  const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (; pos < s.size(); ++pos) {
    int d = 0;
    if (!(base == 16 ? IsHexDigit(s[pos], d) : IsDecDigit(s[pos], d))) break;
    value = std::min(value * base + d, limit);
  }
  const bool wholeText = pos == s.size();
  if (wholeText && negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

std::string UpperText(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LeftChars(const std::string& s, uint16_t n) {
  return s.substr(0, n);
}

std::string RightChars(const std::string& s, uint16_t n) {
  if (n >= 1 && s.size() > n) return s.substr(s.size() - n);
  return {};
}

std::string RepeatChar(uint8_t count, char ch) {
  return std::string(count, ch);
}

uint16_t CountFields(const std::string& s, char sep) {
  size_t count = 0;
  char prev = sep;
  for (char c : s) {
    if (c == sep && prev != sep) ++count;
    prev = c;
  }
  if (!s.empty() && s.back() != sep) ++count;
  return static_cast<uint16_t>(count);
}

std::string GetField(const std::string& s, char sep, uint16_t n) {
  std::string out;
  if (n == 0) return out;
  size_t field = 1;
  char prev = sep;
  for (char c : s) {
    if (c == sep) {
      if (prev != sep) ++field;
    } else if (field == n) {
      out += c;
    }
    if (field > n) break;
    prev = c;
  }
  return out;
}

std::string ReplaceFirst(const std::string& find, const std::string& repl, const std::string& s) {
  if (find.empty()) return s;
  const size_t pos = s.find(find);
  if (pos == std::string::npos) return s;
  std::string out = s;
  out.replace(pos, find.size(), repl);
  return out;
}

std::string ReplaceText(const std::string& find, const std::string& repl, const std::string& s, bool repeatAll) {
  if (!repeatAll || find.empty()) return ReplaceFirst(find, repl, s);
  std::string out = s;
  if (repl.find(find) != std::string::npos) {
    // Replacing again would never end: every occurrence is replaced once instead.
    size_t pos = 0;
    while ((pos = out.find(find, pos)) != std::string::npos) {
      out.replace(pos, find.size(), repl);
      pos += repl.size();
    }
    return out;
  }
  // Searching again from the start each time finds nothing before the last
  // replacement's reach, so the search resumes just before it.
  size_t from = 0;
  size_t pos;
  while ((pos = out.find(find, from)) != std::string::npos) {
    out.replace(pos, find.size(), repl);
    from = pos >= find.size() - 1 ? pos - (find.size() - 1) : 0;
  }
  return out;
}

TStringList ListFiles(const std::string& dir, const std::string& masks, const std::string& attrs) {
  TStringList result;
  if (masks.find(';') != std::string::npos) {
    const uint16_t count = CountFields(masks, ';');
    for (uint16_t i = 1; i <= count; ++i)
      for (const std::string& path : ListFiles(dir, GetField(masks, ';', i), attrs)) AddSorted(result, path);
    return result;
  }
  // Paths are built on the folder as stored on disk, so they can be opened.
  std::string d = pf::ResolveCase(dir);
  if (RightChars(d, 1) != "/") d += '/';

  unsigned mask = 0;
  for (char c : UpperText(attrs)) {
    switch (c) {
      case 'A': mask += 32; break;
      case 'D': mask += 16; break;
      case 'H': mask += 2; break;
      case 'L': mask += 8; break;
      case 'N': mask += 63; break;
      case 'R': mask += 1; break;
      case 'S': mask += 4; break;
      default: break;
    }
  }
  for (const pf::DirEntry& e : pf::FindFiles(d, masks, mask)) result.push_back(d + e.name);
  // Sorted in one go (a ROM folder may hold thousands). Of names that differ
  // only in case the first in byte order stays, so the choice is stable.
  std::sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  result.erase(std::unique(result.begin(), result.end(),
                           [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }),
               result.end());
  return result;
}

TStringList ListSubDirs(const std::string& dir, bool recursive) {
  TStringList result;
  const std::string d = WithoutTrailingSlash(pf::ResolveCase(dir));
  AddSorted(result, d);
  if (!AddSubDirs(result, d) || !recursive) return result;
  // Sub-folders sort after their folder, so the walk reaches each of them.
  // A folder met again through a link is walked once (no endless loops).
  std::set<std::string> walked{pf::FolderIdentity(d)};
  for (size_t i = 1; i < result.size(); ++i) {
    const std::string entry = result[i];
    const std::string id = pf::FolderIdentity(entry);
    if (!id.empty() && !walked.insert(id).second) continue;
    AddSubDirs(result, entry);
  }
  return result;
}

void DelTree(const std::string& dir, const DispatchStep& dispatch) {
  DelTreeKeeping(dir, [](const std::string&) { return false; }, dispatch);
}

bool DelTreeKeeping(const std::string& dir, const std::function<bool(const std::string& name)>& keep,
                    const DispatchStep& dispatch) {
  // Only the folder of exactly this name: one that differs in case, a link
  // (never followed, also not the one given) or a file is left alone.
  const std::string real = dir.size() > 1 ? WithoutTrailingSlash(dir) : dir;
  if (pf::KindOf(real) != pf::EntryKind::Folder) return false;
  // Each entry by its stored name: names that differ only in case are
  // different entries here, and each is deleted.
  std::vector<std::string> names;
  for (pf::DirEntry& e : pf::FindFiles(real, "*", 63))
    if (e.name != "." && e.name != "..") names.push_back(std::move(e.name));
  // In list order, so that the deletion order does not depend on the disk.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  bool kept = false;
  for (const std::string& name : names) {
    if (keep(name)) {
      kept = true;
      continue;
    }
    const std::string entry = Child(real, name);
    switch (pf::KindOf(entry)) {
      case pf::EntryKind::Folder: DelTree(entry, dispatch); break;
      case pf::EntryKind::Missing: break;
      default: pf::DeleteFileNormal(entry); break;  // a link as itself, its target untouched
    }
  }
  if (!kept) {
    pf::RemoveDir(real);
    if (dispatch) dispatch();
  }
  return kept;
}

std::string EncodeText(const std::string& data, const std::string& key, const std::string& alphabet) {
  if (key.empty()) return data;
  const size_t n = data.size();
  std::string c(n, '\0');
  for (size_t i = 0; i < n; ++i)
    c[i] = static_cast<char>((static_cast<unsigned char>(data[i]) + KeyValue(key, i + 1)) & 0xFF);
  if (alphabet.size() != 16) return c;
  std::string out(2 * n, '\0');
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(c[i]);
    out[i] = alphabet[b >> 4];
    out[n + i] = alphabet[b & 15];
  }
  return out;
}

std::string DecodeText(const std::string& text, const std::string& key, const std::string& alphabet) {
  if (key.empty()) return text;
  std::string c;
  if (alphabet.size() == 16) {
    auto v = [&](char ch) -> unsigned {
      const size_t p = alphabet.find(ch);
      return p == std::string::npos ? static_cast<unsigned char>(ch) : static_cast<unsigned>(p);
    };
    const size_t h = text.size() / 2;
    c.resize(h);
    for (size_t i = 0; i < h; ++i) c[i] = static_cast<char>((v(text[h + i]) + 16 * v(text[i])) & 0xFF);
  } else {
    c = text;
  }
  for (size_t i = 0; i < c.size(); ++i)
    c[i] = static_cast<char>((static_cast<unsigned char>(c[i]) - KeyValue(key, i + 1)) & 0xFF);
  return c;
}

bool ParseRegInt(const std::string& text, int32_t& value) {
  const int64_t maxPos = std::numeric_limits<int32_t>::max();
  int64_t v = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (!ReadAllDigits(text, 2, 16, maxPos, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && text[pos] == '$') {
    if (!ReadAllDigits(text, pos + 1, 16, maxPos, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  if (!ReadAllDigits(text, pos, 10, negative ? maxPos + 1 : maxPos, v)) return false;
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

bool RegReadBool(HKEY root, const std::string& key, const std::string& name, bool def) {
  return RegReadInt(root, key, name, def ? 1 : 0) != 0;
}

bool RegWriteBool(HKEY root, const std::string& key, const std::string& name, bool value) {
  return RegWriteStr(root, key, name, value ? "1" : "0");
}

std::string RegReadStr(HKEY, const std::string& key, const std::string& name, const std::string& def) {
  return ReadText(key, name).value_or(def);
}

bool RegWriteStr(HKEY, const std::string& key, const std::string& name, const std::string& value) {
  return pf::HiveWrite(HiveKey(key), name, value);
}

bool TRegSave::Write(std::string* why) const {
  return pf::HiveWriteValues(HiveKey(key_), values_, why);
}

int32_t RegReadInt(HKEY, const std::string& key, const std::string& name, int32_t def) {
  const std::optional<std::string> text = ReadText(key, name);
  int32_t value = 0;
  return text && ParseRegInt(*text, value) ? value : def;
}

bool RegWriteInt(HKEY root, const std::string& key, const std::string& name, int32_t value) {
  return RegWriteStr(root, key, name, IntToText(value));
}

