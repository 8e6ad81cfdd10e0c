/*
 * Compares the files in a game's zip with the ROMs its facts list, and words the outcome.
 * SetChecker::Check looks up each ROM in the game's own archive and, if it has a merge name,
 * through FindShared in the sets it builds on; both read archives through MembersOf, which
 * remembers results by path. LibrarySetCheck supplies the lookup from a set's name to its archive
 * and facts.
 */
#include "library/SetCheck.h"

#include <algorithm>
#include <cstdio>

#include "components/unzip/ZipDirectory.h"
#include "platform/AsciiCase.h"
#include "platform/FileNames.h"

namespace zt::library {
namespace {

std::string Hex8(std::uint32_t v) {
  // Eight digits and the terminating zero: 0x1a2b becomes "00001a2b".
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

void AddCount(std::string& text, std::size_t n, const char* what) {
  if (n == 0) return;
  if (!text.empty()) text += ", ";
  text += std::to_string(n) + " " + what;
}

} // namespace

std::string SetCheck::Summary() const {
  // Tested before `known`, which Check leaves false for an unreadable archive too.
  if (!unreadable.empty()) return "unreadable";
  if (!known) return {};
  std::string text;
  AddCount(text, missing.size(), "missing");
  AddCount(text, bad.size(), "bad");
  AddCount(text, extra.size(), "extra");
  return text.empty() ? "ok" : text;
}

SetChecker::SetChecker(Locate locate, std::vector<std::string> alsoLookIn)
    : locate_(std::move(locate)), alsoLookIn_(std::move(alsoLookIn)) {}

// Successes and failures are both remembered, so a file changed later is not read again by this
// checker. Check holds one result while FindShared adds others, so read_ must be a container whose
// elements stay in place.
const SetChecker::Members* SetChecker::MembersOf(const std::string& path, std::string* why) {
  if (path.empty()) return nullptr;
  if (const auto it = read_.find(path); it != read_.end()) return &it->second;
  if (const auto it = unreadable_.find(path); it != unreadable_.end()) {
    if (why) *why = it->second;
    return nullptr;
  }
  unzip::CentralDirectory dir;
  platform::Error error;
  const unzip::DirectoryStatus status = unzip::ReadCentralDirectory(path, dir, &error);
  if (status != unzip::DirectoryStatus::Found) {
    const std::string reason = status == unzip::DirectoryStatus::Missing ? "no readable zip directory" : error.message;
    unreadable_[path] = reason;
    if (why) *why = reason;
    return nullptr;
  }
  Members members;
  for (const unzip::CentralEntry& e : dir.entries) {
    if (e.name.empty() || e.name.back() == '/') continue;  // a folder entry
    // Of names equal but for case the first entry counts; the name as written is kept for the
    // report.
    members.try_emplace(platform::LowerAscii(e.name), Member{e.size, e.crc32, e.name});
  }
  return &read_.emplace(path, std::move(members)).first->second;
}

const SetChecker::Member* SetChecker::FindShared(const GameFacts& facts, const std::string& name) {
  const std::string key = platform::LowerAscii(name);
  // Each set at most once, so that a circle of romof names ends.
  std::vector<std::string> seen;
  // Follows romOf, or cloneOf where that is empty. With a built on b and b on a, a search from a
  // visits b, then a, and stops when b comes up again.
  const GameFacts* at = &facts;
  while (at) {
    const std::string from = at->romOf.empty() ? at->cloneOf : at->romOf;
    if (from.empty() || std::find(seen.begin(), seen.end(), platform::LowerAscii(from)) != seen.end()) break;
    seen.push_back(platform::LowerAscii(from));
    const GameFacts* next = nullptr;
    if (const Members* m = MembersOf(locate_(from, &next))) {
      if (const auto it = m->find(key); it != m->end()) return &it->second;
    }
    // The walk goes on even if this set's archive could not be read; it ends when the lookup gave
    // no facts.
    at = next;
  }
  for (const std::string& path : alsoLookIn_) {
    if (const Members* m = MembersOf(path)) {
      if (const auto it = m->find(key); it != m->end()) return &it->second;
    }
  }
  return nullptr;
}

SetCheck SetChecker::Check(const std::string& path, const GameFacts& facts) {
  SetCheck check;
  if (!facts.listsRoms) return check;
  // An archive that can't be read leaves `known` false and the lists empty, so its ROMs are not
  // reported as missing.
  const Members* own = MembersOf(path, &check.unreadable);
  if (!own) return check;
  check.known = true;
  std::map<std::string, bool> used;
  for (const RomFile& rom : facts.roms) {
    const std::string key = platform::LowerAscii(rom.name);
    const Member* found = nullptr;
    if (const auto it = own->find(key); it != own->end()) {
      found = &it->second;
      used[key] = true;
    } else if (!rom.merge.empty()) {
      // Searched by the merge name, which is what the file is called in the other set.
      found = FindShared(facts, rom.merge);
    }
    if (!found) {
      check.missing.push_back(rom.name);
    } else if (rom.hasSize && found->size != rom.size) {
      check.bad.push_back(rom.name + ": size " + std::to_string(found->size) + ", not " + std::to_string(rom.size));
    } else if (rom.hasCrc && found->crc != rom.crc) {
      check.bad.push_back(rom.name + ": CRC " + Hex8(found->crc) + ", not " + Hex8(rom.crc));
    }
  }
  // What no listed ROM matched by name is extra; a file with a wrong size or CRC was matched and
  // is not.
  for (const auto& [key, member] : *own)
    if (!used.count(key)) check.extra.push_back(member.name);
  return check;
}

std::string InFolder(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

LibrarySetCheck::LibrarySetCheck(const GameLibrary& library, std::string romDir, const std::string& biosZip)
    : library_(library),
      romDir_(std::move(romDir)),
      checker_(
          [this](const std::string& datName, const GameFacts** facts) {
            const std::optional<std::size_t> i = library_.Find(datName + ".zip");
            *facts = i ? library_.Facts(*i) : nullptr;
            // An empty path makes MembersOf return null, so a set not in the library is passed
            // over.
            return i ? InFolder(romDir_, library_.Archive(*i)) : std::string();
          },
          platform::FileExists(biosZip) ? std::vector<std::string>{biosZip} : std::vector<std::string>{}) {}

std::string LibrarySetCheck::Summary(std::size_t game) {
  const GameFacts* facts = library_.Facts(game);
  return facts ? checker_.Check(InFolder(romDir_, library_.Archive(game)), *facts).Summary() : std::string();
}

} // namespace zt::library
