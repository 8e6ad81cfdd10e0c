#pragma once
// What a metadata file says of one game: the gamelist.xml of a front end or
// a ROM manager's DAT. Texts are UTF-8 as the files give them.
#include <cstdint>
#include <string>
#include <vector>

namespace zt::library {

/// One ROM file that a DAT lists for a game.
struct RomFile {
  std::string name;         // member name in the archive
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  bool hasSize = false;
  bool hasCrc = false;
  std::string merge;        // its name in the parent's set, when shared with it
};

struct GameFacts {
  std::string title;        // the full name; empty when the file gives none
  std::string year;
  std::string maker;        // developer or manufacturer
  std::string publisher;
  std::string genre;
  std::string players;
  bool favourite = false;   // marked in a gamelist.xml (read only)
  int playCount = 0;        // counted by another front end, from its gamelist.xml
  std::int64_t lastPlayed = 0;  // the same front end's last start, seconds since the epoch; 0 for never
  std::string datName;      // the game's name in the DAT (its archive without ".zip")
  std::string cloneOf;
  std::string romOf;        // whose set the shared files come from
  std::vector<RomFile> roms;
  bool listsRoms = false;   // the DAT lists the game's files (possibly none)
};

/// What went wrong reading a file, and where.
struct ReadProblem {
  std::string file;
  std::int64_t line = 0;    // 0 when the fault has no place in the text
  std::int64_t column = 0;
  std::string what;

  /// "<file>, line L, column C: what", the way the user is told.
  std::string Text() const;
};

} // namespace zt::library
