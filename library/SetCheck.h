#pragma once
// Whether a game's archive holds the files its DAT lists, with their sizes
// and CRCs, read from the zip's central directory: nothing is unpacked.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/GameFacts.h"
#include "library/GameLibrary.h"

namespace zt::library {

struct SetCheck {
  bool known = false;                // the DAT lists the game's files and the archive could be read
  std::vector<std::string> missing;  // file names
  std::vector<std::string> bad;      // "name: size 100, not 200", "name: CRC 1234abcd, not 5678ef90"
  std::vector<std::string> extra;    // members no listed file is
  std::string unreadable;            // why the archive's directory could not be read

  /// "ok", or what differs: "2 missing", "1 bad", "2 missing, 1 bad, 1 extra";
  /// "unreadable" when the archive's directory could not be read; "" when unknown.
  std::string Summary() const;
};

/// Checks sets against their DAT facts. A file shared with the parent (a
/// clone's or the BIOS's, marked with `merge`) may be in the game's own
/// archive or in the set it comes from (`romof`, then that set's own), as
/// split and non-merged sets keep them; `alsoLookIn` archives (the BIOS)
/// are looked in last.
class SetChecker final {
 public:
  /// `archiveOf` gives the path of the archive of a DAT name and its facts, or
  /// "" and nullptr when the ROM folder has none.
  using Locate = std::function<std::string(const std::string& datName, const GameFacts** facts)>;
  SetChecker(Locate locate, std::vector<std::string> alsoLookIn);

  /// The check of the archive at `path` for the game `facts` describes.
  SetCheck Check(const std::string& path, const GameFacts& facts);

 private:
  struct Member {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::string name;  // as stored
  };
  using Members = std::map<std::string, Member>;  // by the name with A-Z lowered
  // The members of an archive, read once; nullptr when it cannot be read.
  const Members* MembersOf(const std::string& path, std::string* why = nullptr);
  // Where a shared file is found, along the sets it comes from.
  const Member* FindShared(const GameFacts& facts, const std::string& name);

  Locate locate_;
  std::vector<std::string> alsoLookIn_;
  std::map<std::string, Members> read_;
  std::map<std::string, std::string> unreadable_;
};

/// The set checks of a library's games in the ROM folder `romDir`, the BIOS
/// archive `biosZip` (when it is a file) looked in last; archives read once.
class LibrarySetCheck final {
 public:
  LibrarySetCheck(const GameLibrary& library, std::string romDir, const std::string& biosZip);
  /// The summary of the game's check ("" when its DAT lists no files).
  std::string Summary(std::size_t game);

 private:
  const GameLibrary& library_;
  std::string romDir_;
  SetChecker checker_;
};

/// `dir` + "/" + `name` ("dir/" + name when `dir` ends in '/', `name` when `dir` is empty).
std::string InFolder(const std::string& dir, const std::string& name);

} // namespace zt::library
