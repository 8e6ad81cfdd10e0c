#pragma once
// The REGEDIT4 text form of the settings hive: parsing and writing it, and
// the values in it. Keys and value names match without regard to ASCII case.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace zt::platform::hive {

/// One line group of a key: a text value, or something kept as it was read
/// (a value of another type, the default value "@", a comment).
struct Entry {
  bool named = false;   // has a "Name" (text values and other typed values)
  std::string name;
  bool isText = false;  // a text value, held in `text`
  std::string text;
  std::string raw;      // the original lines of anything else, without the final newline
};

struct Key {
  std::string name;
  std::vector<Entry> entries;
};

struct Hive {
  std::vector<std::string> preamble;  // comments before the first key
  std::vector<Key> keys;
  // Where each key stands in `keys`, by its name in lower case, for the first
  // `indexed` keys: a file of many keys is found key by key in constant time.
  // The routines below keep it; keys appended by other means join it when
  // one is next looked up.
  mutable std::unordered_map<std::string, size_t> index;
  mutable size_t indexed = 0;
};

/// Parses a hive file's bytes; false when they are not a REGEDIT4 text.
bool Parse(const std::string& bytes, Hive& hive);

/// The file form of `hive`: "REGEDIT4", a blank line, then every key.
std::string Format(const Hive& hive);

/// The text value `name` of `key`; null when the key or a text value of that name is missing.
const std::string* FindText(const Hive& hive, const std::string& key, const std::string& name);

/// True when `key` is in the hive.
bool HasKey(const Hive& hive, const std::string& key);

/// The key, appended when missing.
Key& EnsureKey(Hive& hive, const std::string& key);

/// Sets value `name` of `key` to the text `value` (replacing a value of any
/// type of that name, keeping the name's first spelling); creates the key.
void SetText(Hive& hive, const std::string& key, const std::string& name, const std::string& value);

/// True when a name or key can be written on one line (no control characters).
bool IsWritableName(const std::string& name);

} // namespace zt::platform::hive
