/*
 * Turns a library, the user's marks and the play counts into the rows, captions and texts of a
 * game list. Shelf holds all three: a game is an index into its current library, while marks and
 * counts are keyed by archive name, so indices have to be fetched again from Rows once the library
 * is exchanged. Rows filters the library's order through IsFavourite and Stats, then sorts;
 * Caption and Details word the same answers for one game. The free functions map a View to its
 * texts and its stored setting.
 */
#include "library/LibraryView.h"

#include <QDateTime>
#include <algorithm>

#include "library/LibraryList.h"

namespace zt::library {

View StepView(View view, int step) {
  const int n = int(std::size(kViews));
  // A negative remainder keeps its sign in C++, hence the second modulo: from All (0) with step
  // -1, -1 % 4 is -1, plus 4 is 3, which is MostPlayed. kViews has to list the views in the enum's
  // order, as the value serves as index.
  return kViews[((int(view) + step) % n + n) % n];
}

const char* ViewName(View view) {
  switch (view) {
    case View::All: return "All games";
    case View::Favourites: return "Favourites";
    case View::Recent: return "Recently played";
    case View::MostPlayed: return "Most played";
  }
  return "";
}

const char* ViewSetting(View view) {
  switch (view) {
    case View::All: return "All";
    case View::Favourites: return "Favourites";
    case View::Recent: return "Recent";
    case View::MostPlayed: return "Played";
  }
  return "All";
}

View ViewFromSetting(const std::string& text) {
  for (View v : kViews)
    if (text == ViewSetting(v)) return v;
  return View::All;
}

std::string CountCaption(View view, std::size_t n) {
  // Indexed by the enum's value, so a view added or moved in View needs the same change here.
  static const char* const kWords[] = {" Roms", " Favourites", " Recent", " Played"};
  return std::to_string(n) + kWords[int(view)];
}

std::string EmptyViewText(View view) {
  switch (view) {
    case View::All: return {};
    case View::Favourites: return "No favourites yet: Ctrl+D marks the selected game";
    case View::Recent:
    case View::MostPlayed: return "Nothing played yet: a game shows here once it has run";
  }
  return {};
}

std::string PlayTimeText(std::int64_t seconds) {
  const std::int64_t minutes = seconds / 60;
  if (minutes == 0) return "under a minute";
  if (minutes < 60) return std::to_string(minutes) + " min";
  // 15000 seconds are 250 minutes, hence "4 h 10 min"; leftover seconds are dropped.
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

Shelf::Shelf(GameLibrary library, std::set<std::string> favourites, std::unordered_map<std::string, PlayStats> stats)
    : library_(std::move(library)), favourites_(std::move(favourites)), stats_(std::move(stats)) {}

bool Shelf::IsFavourite(std::size_t game) const {
  const GameFacts* facts = library_.Facts(game);
  return favourites_.count(library_.Archive(game)) || (facts && facts->favourite);
}

void Shelf::SetFavourite(std::size_t game, bool on) {
  if (on) favourites_.insert(library_.Archive(game));
  else favourites_.erase(library_.Archive(game));
}

void Shelf::AddPlay(std::size_t game, std::int64_t started, std::int64_t seconds) {
  PlayStats& s = stats_[library_.Archive(game)];
  ++s.plays;
  // The later start stands, so a launch with an earlier time, as after the clock was set back,
  // does not move the game down in Recent.
  s.lastStarted = std::max(s.lastStarted, started);
  s.seconds += seconds;
}

PlayStats Shelf::Stats(std::size_t game) const {
  const auto it = stats_.find(library_.Archive(game));
  return CombinedStats(it == stats_.end() ? nullptr : &it->second, library_.Facts(game));
}

std::vector<std::size_t> Shelf::Rows(View view) const {
  std::vector<std::size_t> rows;
  for (std::size_t game : library_.Order()) {
    const bool shown = view == View::All || (view == View::Favourites && IsFavourite(game)) ||
                       ((view == View::Recent || view == View::MostPlayed) && Stats(game).plays > 0);
    if (shown) rows.push_back(game);
  }
  // Both sorts compare with > and not >=, since equal games must compare false both ways; being
  // stable, they then leave those in the library's order.
  if (view == View::Recent)
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b) { return Stats(a).lastStarted > Stats(b).lastStarted; });
  if (view == View::MostPlayed)
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
      const PlayStats x = Stats(a), y = Stats(b);
      return x.plays != y.plays ? x.plays > y.plays : x.seconds > y.seconds;
    });
  return rows;
}

bool Shelf::InUse() const {
  if (library_.HasFullNames()) return true;
  for (std::size_t i = 0; i < library_.size(); ++i)
    if (IsFavourite(i)) return true;
  return false;
}

std::string Shelf::Caption(std::size_t game) const {
  return (IsFavourite(game) ? std::string(kFavouriteMark) : std::string()) + library_.Title(game);
}

std::vector<std::string> Shelf::Details(std::size_t game, const std::string& setCheck) const {
  std::vector<std::string> lines{library_.Title(game)};
  if (const GameFacts* facts = library_.Facts(game)) {
    std::string made = facts->year;
    if (!facts->maker.empty()) made += (made.empty() ? "" : ", ") + facts->maker;
    if (!made.empty()) lines.push_back(made);
  }
  const PlayStats s = Stats(game);
  if (s.plays == 0) {
    lines.push_back("Not played yet");
  } else {
    std::string played = "Played " + std::to_string(s.plays) + (s.plays == 1 ? " time" : " times");
    // Without a known start the date is left out, as 0 would show as a day around 1970.
    if (s.lastStarted > 0)
      played += ", last on " + QDateTime::fromSecsSinceEpoch(s.lastStarted).toString("yyyy-MM-dd").toStdString();
    if (s.seconds > 0) played += ", " + PlayTimeText(s.seconds) + " in all";
    lines.push_back(played);
  }
  if (!setCheck.empty()) lines.push_back("Set: " + setCheck);
  return lines;
}

} // namespace zt::library
