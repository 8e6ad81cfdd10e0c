#pragma once
// The library as tab-separated text, for scripts (`zentrox-manager --list`).
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>

#include "library/GameLibrary.h"
#include "library/PlayRecord.h"

namespace zt::library {

/// The columns, in order: archive, title, year, maker, favourite, plays,
/// last played, minutes played, set check.
extern const char* const kListColumns;

/// A game's counts: the play record's with those another front end keeps in
/// the gamelist.xml added (its plays counted too, its last start if later).
PlayStats CombinedStats(const PlayStats* recorded, const GameFacts* facts);

/// Writes a header line and one line per game in the list's order. A tab or
/// line break inside a field is written as a blank.
void WriteLibraryList(std::ostream& out, const GameLibrary& library,
                      const std::unordered_map<std::string, PlayStats>& stats, const std::set<std::string>& favourites,
                      const std::function<std::string(std::size_t)>& setCheck);

/// The archives of `romDir` ("*.zip", plain files) in the list's order: by
/// name without regard to ASCII case, one of names equal but for case.
std::vector<std::string> ListArchives(const std::string& romDir);

/// `--list`: the library of the ROM folder the settings name, with the play
/// record and the set check, to `out`; problems go to `err`. The exit code.
int ListLibrary(std::ostream& out, std::ostream& err);

} // namespace zt::library
