// The settings file reader and writer: whatever a file gives, writing it back
// and reading it again gives every value again, and the written form is stable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/HiveText.h"

namespace hive = zt::platform::hive;

namespace {

std::optional<std::string> Value(const hive::Hive& h, const std::string& key, const std::string& name) {
  const std::string* text = hive::FindText(h, key, name);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "settings round trip: %s\n", what);
  std::abort();
}

// Every value `before` gives, `after` gives too, but `changed` of `changedKey`.
void ExpectSameValues(const hive::Hive& before, const hive::Hive& after, const std::string& changedKey = {},
                      const std::string& changed = {}) {
  for (const hive::Key& key : before.keys) {
    if (!hive::HasKey(after, key.name)) Broken("a key is lost");
    for (const hive::Entry& e : key.entries) {
      if (!e.named) continue;
      if (!changed.empty() && hive::FindText(before, changedKey, changed) == hive::FindText(before, key.name, e.name))
        continue;
      if (Value(before, key.name, e.name) != Value(after, key.name, e.name)) Broken("a value changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  hive::Hive read;
  if (!hive::Parse(bytes, read)) return 0;
  const std::string written = hive::Format(read);
  hive::Hive again;
  if (!hive::Parse(written, again)) Broken("the written file does not parse");
  ExpectSameValues(read, again);
  if (hive::Format(again) != written) Broken("writing again changes the file");

  // One value set, as a save does: every other value stays.
  if (read.keys.empty() || !hive::IsWritableName(read.keys.front().name) || read.keys.front().name.empty()) return 0;
  const std::string key = read.keys.front().name;
  const std::string value = size > 4 ? bytes.substr(size - 4) : "C:\\";
  hive::SetText(again, key, "CurRom", value);
  hive::Hive saved;
  if (!hive::Parse(hive::Format(again), saved)) Broken("a file with one value set does not parse");
  if (Value(saved, key, "CurRom") != value) Broken("the value set is not read back");
  ExpectSameValues(read, saved, key, "CurRom");
  return 0;
}
