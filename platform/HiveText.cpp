#include "platform/HiveText.h"

#include <algorithm>

#include "platform/AsciiCase.h"

namespace zt::platform::hive {

namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

bool HasControl(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string TrimRight(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return s.substr(0, end);
}

// Appends one line as read back by SplitLines: a CR that belongs to the line
// (CR CR LF in the file read) gets a second one, as the reader drops one.
// Without it a backslash before that CR would continue into the next line.
void AppendLine(std::string& out, const std::string& line) {
  out += line;
  if (!line.empty() && line.back() == '\r') out += '\r';
  out += '\n';
}

// Appends lines joined by LF (an entry kept as it was read).
void AppendLines(std::string& out, const std::string& lines) {
  size_t start = 0;
  for (;;) {
    const size_t end = lines.find('\n', start);
    AppendLine(out, lines.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

std::string TrimLeft(const std::string& s) {
  size_t start = 0;
  while (start < s.size() && IsBlank(s[start])) ++start;
  return s.substr(start);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at line[pos] == '"'; a backslash takes the next
// character as it is. On success pos is just past the closing quote.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (size_t i = pos + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\') {
      if (++i >= line.size()) return false;
      out += line[i];
    } else if (c == '"') {
      pos = i + 1;
      return true;
    } else {
      out += c;
    }
  }
  return false;
}

// "xx,xx,..." (blanks allowed around the pairs); an empty list is no bytes.
bool ReadHexBytes(const std::string& list, std::string& out) {
  out.clear();
  const std::string all = TrimRight(TrimLeft(list));
  if (all.empty()) return true;
  size_t pos = 0;
  for (;;) {
    while (pos < all.size() && IsBlank(all[pos])) ++pos;
    if (pos + 2 > all.size()) return false;
    const int hi = HexDigit(all[pos]), lo = HexDigit(all[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    pos += 2;
    while (pos < all.size() && IsBlank(all[pos])) ++pos;
    if (pos == all.size()) return true;
    if (all[pos] != ',') return false;
    ++pos;
  }
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string HexText(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "hex(1):";
  auto put = [&](unsigned char b) {
    out += digits[b >> 4];
    out += digits[b & 15];
  };
  for (unsigned char b : bytes) {
    put(b);
    out += ',';
  }
  put(0);  // the terminating NUL, as hex(1) stores it
  return out;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

Key* FindKey(Hive& hive, const std::string& key) {
  // The first of keys that differ only in case is the one found, as a scan would.
  for (; hive.indexed < hive.keys.size(); ++hive.indexed)
    hive.index.emplace(LowerAscii(hive.keys[hive.indexed].name), hive.indexed);
  const auto found = hive.index.find(LowerAscii(key));
  return found == hive.index.end() ? nullptr : &hive.keys[found->second];
}

const Key* FindKey(const Hive& hive, const std::string& key) {
  return FindKey(const_cast<Hive&>(hive), key);
}

} // namespace

bool Parse(const std::string& bytes, Hive& hive) {
  hive = Hive{};
  std::string body = bytes;
  if (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);
  const std::vector<std::string> lines = SplitLines(body);
  if (lines.empty() || TrimRight(lines[0]) != "REGEDIT4") return false;

  Key* current = nullptr;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string line = TrimRight(lines[i]);
    if (TrimLeft(line).empty()) continue;
    if (line[0] == ';') {
      Entry comment;
      comment.raw = line;
      if (current)
        current->entries.push_back(std::move(comment));
      else
        hive.preamble.push_back(line);
      continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) return false;
      const std::string name = line.substr(1, line.size() - 2);
      current = FindKey(hive, name);  // a repeated key adds to the first
      if (!current) {
        hive.keys.push_back(Key{name, {}});
        current = &hive.keys.back();
      }
      continue;
    }
    if (!current) return false;
    Entry entry;
    size_t pos = 0;
    if (line[0] == '"') {
      if (!ReadQuoted(line, pos, entry.name)) return false;
      entry.named = true;
    } else if (line[0] == '@') {
      pos = 1;
    } else {
      return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    // Continuation lines (a trailing backslash) belong to hex and other data.
    std::string data = line.substr(pos);
    std::string raw = line;
    // Each physical line that ends in a backslash continues into the next
    // one; at the end of the file it continues into the empty line a writer
    // puts after it, so the entry reads the same once written back.
    if (!(entry.named && !data.empty() && data[0] == '"')) {
      bool more = !data.empty() && data.back() == '\\';
      while (more) {
        data.pop_back();
        raw += '\n';
        if (i + 1 >= lines.size()) break;
        const std::string next = TrimRight(lines[++i]);
        data += TrimLeft(next);
        raw += next;
        more = !next.empty() && next.back() == '\\';
      }
    }
    if (entry.named && !data.empty() && data[0] == '"') {
      size_t q = 0;
      if (!ReadQuoted(data, q, entry.text) || q != data.size()) return false;
      entry.isText = true;
    } else if (entry.named && data.rfind("hex(1):", 0) == 0) {
      if (!ReadHexBytes(data.substr(7), entry.text)) return false;
      if (!entry.text.empty() && entry.text.back() == '\0') entry.text.pop_back();
      entry.isText = true;
    } else {
      entry.raw = raw;  // another type: kept as written
    }
    current->entries.push_back(std::move(entry));
  }
  return true;
}

std::string Format(const Hive& hive) {
  std::string out = "REGEDIT4\n\n";
  for (const std::string& line : hive.preamble) AppendLine(out, line);
  if (!hive.preamble.empty()) out += "\n";
  for (const Key& key : hive.keys) {
    out += "[" + key.name + "]\n";
    for (const Entry& e : key.entries) {
      if (e.isText)
        out += Quote(e.name) + "=" + (HasControl(e.text) ? HexText(e.text) : Quote(e.text)) + "\n";
      else
        AppendLines(out, e.raw);
    }
    out += "\n";
  }
  return out;
}

const std::string* FindText(const Hive& hive, const std::string& key, const std::string& name) {
  const Key* k = FindKey(hive, key);
  if (!k) return nullptr;
  const Entry* found = nullptr;  // the last of repeated names wins, as an import does
  for (const Entry& e : k->entries)
    if (e.named && EqualNoCaseAscii(e.name, name)) found = &e;
  return found && found->isText ? &found->text : nullptr;
}

bool HasKey(const Hive& hive, const std::string& key) {
  return FindKey(hive, key) != nullptr;
}

Key& EnsureKey(Hive& hive, const std::string& key) {
  if (Key* k = FindKey(hive, key)) return *k;
  hive.keys.push_back(Key{key, {}});
  return hive.keys.back();
}

void SetText(Hive& hive, const std::string& key, const std::string& name, const std::string& value) {
  Key& k = EnsureKey(hive, key);
  auto same = [&](const Entry& e) { return e.named && EqualNoCaseAscii(e.name, name); };
  auto first = std::find_if(k.entries.begin(), k.entries.end(), same);
  if (first == k.entries.end()) {
    Entry e;
    e.named = true;
    e.name = name;
    e.isText = true;
    e.text = value;
    k.entries.push_back(std::move(e));
    return;
  }
  first->isText = true;
  first->text = value;
  first->raw.clear();
  // Repeated names collapse into the first, which now holds the value.
  k.entries.erase(std::remove_if(first + 1, k.entries.end(), same), k.entries.end());
}

bool IsWritableName(const std::string& name) {
  return !HasControl(name);
}

} // namespace zt::platform::hive
