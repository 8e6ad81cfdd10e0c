#pragma once
// What the title column shows of the library: one of four views (all games,
// the favourites, the games played, most recent first, or most played
// first), each game's caption, the count label and a game's details.
#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/GameLibrary.h"
#include "library/PlayRecord.h"

namespace zt::library {

enum class View { All, Favourites, Recent, MostPlayed };

inline constexpr View kViews[] = {View::All, View::Favourites, View::Recent, View::MostPlayed};

/// The view `step` places after `view`, round the four (-1 before it).
View StepView(View view, int step);

/// The view's name in a menu: "All games", "Favourites", "Recently played", "Most played".
const char* ViewName(View view);

/// The view as stored in the settings ("All", "Favourites", "Recent", "Played"), and back
/// (All for an unknown text).
const char* ViewSetting(View view);
View ViewFromSetting(const std::string& text);

/// The count label: "n Roms", "n Favourites", "n Recent", "n Played".
std::string CountCaption(View view, std::size_t n);

/// What an empty view says in the titles' place (All games: "").
std::string EmptyViewText(View view);

/// The prefix of a favourite's caption.
inline constexpr const char* kFavouriteMark = "\u2605 ";

/// The library with the user's marks and record: which games each view
/// shows, in which order, and with which caption.
class Shelf final {
 public:
  Shelf() = default;
  Shelf(GameLibrary library, std::set<std::string> favourites, std::unordered_map<std::string, PlayStats> stats);

  const GameLibrary& Library() const { return library_; }
  /// Takes another library of the same archives; the marks and counts stay.
  void SetLibrary(GameLibrary library) { library_ = std::move(library); }
  /// Puts `library` in place of the one it had, which it returns.
  GameLibrary ExchangeLibrary(GameLibrary library) { return std::exchange(library_, std::move(library)); }

  /// A favourite: marked here, or in a gamelist.xml.
  bool IsFavourite(std::size_t game) const;
  /// Marks or unmarks the game here (a gamelist.xml's mark stays).
  void SetFavourite(std::size_t game, bool on);
  /// Adds a launch to the counts.
  void AddPlay(std::size_t game, std::int64_t started, std::int64_t seconds);
  /// The game's counts, those of a gamelist.xml added.
  PlayStats Stats(std::size_t game) const;

  /// The games the view shows, in its order: All as the library's order;
  /// Favourites in that order; Recent by the last start, latest first;
  /// Most played by the number of plays, then the time played, most first
  /// (ties in the library's order).
  std::vector<std::size_t> Rows(View view) const;

  /// True when anything goes beyond the archives' names: full names or a
  /// favourite. Without, the column looks exactly as it always has.
  bool InUse() const;

  /// The caption: the title, a favourite's with kFavouriteMark in front.
  std::string Caption(std::size_t game) const;

  /// The details of a game, one line each: its title; year and maker; its
  /// plays ("Played 12 times, last on 2027-01-03, 4 h 10 min in all", or
  /// "Not played yet"); with `setCheck` its set ("Set: ok", "Set: 2 missing").
  std::vector<std::string> Details(std::size_t game, const std::string& setCheck) const;

 private:
  GameLibrary library_;
  std::set<std::string> favourites_;
  std::unordered_map<std::string, PlayStats> stats_;
};

/// "4 h 10 min", "35 min", "under a minute".
std::string PlayTimeText(std::int64_t seconds);

} // namespace zt::library
