// The four views of the library, the captions and the details of a game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "library/LibraryView.h"

namespace zt::library {
namespace {

// Four games: two with full names, one a favourite of a gamelist.xml.
Shelf MakeShelf(std::set<std::string> favourites, std::unordered_map<std::string, PlayStats> stats) {
  // blazstar.zip gets no facts at all, so its caption has to come from its file name.
  Metadata meta;
  meta.games["mslug.zip"].title = "Metal Slug";
  meta.games["mslug.zip"].year = "1996";
  meta.games["mslug.zip"].maker = "Nazca";
  meta.games["aof.zip"].title = "Art of Fighting";
  meta.games["kof98.zip"].favourite = true;
  return Shelf(GameLibrary({"aof.zip", "blazstar.zip", "kof98.zip", "mslug.zip"}, std::move(meta)),
               std::move(favourites), std::move(stats));
}

// Rows gives indices into the library, in the order the view shows them. They are turned into
// captions here so that one comparison checks which games are shown, their order and their stars.
std::vector<std::string> Captions(const Shelf& shelf, View view) {
  std::vector<std::string> out;
  for (std::size_t g : shelf.Rows(view)) out.push_back(shelf.Caption(g));
  return out;
}

TEST(LibraryView, EachViewsGamesAndOrder) {
  // The play figures are the number of plays, the last start in Unix seconds and the seconds
  // played. kof98.zip has none, so it must be missing from Recent and MostPlayed.
  Shelf shelf = MakeShelf({"mslug.zip"}, {{"blazstar.zip", {3, 1800000300, 600}},
                                          {"mslug.zip", {3, 1800000100, 900}},
                                          {"aof.zip", {1, 1800000500, 60}}});
  // Sorting ignores case and the star: in byte order "Metal Slug" would come before "blazstar".
  EXPECT_EQ(Captions(shelf, View::All),
            (std::vector<std::string>{"Art of Fighting", "blazstar", "\u2605 kof98", "\u2605 Metal Slug"}));
  EXPECT_EQ(Captions(shelf, View::Favourites), (std::vector<std::string>{"\u2605 kof98", "\u2605 Metal Slug"}));
  EXPECT_EQ(Captions(shelf, View::Recent),
            (std::vector<std::string>{"Art of Fighting", "blazstar", "\u2605 Metal Slug"}));
  // As many plays: the longer time played first.
  EXPECT_EQ(Captions(shelf, View::MostPlayed),
            (std::vector<std::string>{"\u2605 Metal Slug", "blazstar", "Art of Fighting"}));

  // Only the mark that came in with the favourites set can be cleared, so mslug.zip leaves the
  // view.
  shelf.SetFavourite(*shelf.Library().Find("mslug.zip"), false);
  shelf.SetFavourite(*shelf.Library().Find("kof98.zip"), false);  // the gamelist.xml's mark stays
  EXPECT_EQ(Captions(shelf, View::Favourites), (std::vector<std::string>{"\u2605 kof98"}));
  // A first play is enough to enter Recent, and this start is later than the 1800000500 of
  // aof.zip, so kof98.zip goes to the front.
  shelf.AddPlay(*shelf.Library().Find("kof98.zip"), 1800000900, 30);
  EXPECT_EQ(shelf.Rows(View::Recent).front(), *shelf.Library().Find("kof98.zip"));
}

TEST(LibraryView, CountsEmptyViewsAndSettings) {
  EXPECT_EQ(CountCaption(View::All, 12), "12 Roms");
  EXPECT_EQ(CountCaption(View::Favourites, 1), "1 Favourites");
  EXPECT_EQ(CountCaption(View::Recent, 0), "0 Recent");
  EXPECT_EQ(CountCaption(View::MostPlayed, 7), "7 Played");
  EXPECT_EQ(EmptyViewText(View::Favourites), "No favourites yet: Ctrl+D marks the selected game");
  EXPECT_EQ(EmptyViewText(View::All), "");
  // Each view must survive being saved and read back. Unknown text falls back to All, which would
  // hide a view whose setting is not recognised.
  for (View v : kViews) EXPECT_EQ(ViewFromSetting(ViewSetting(v)), v);
  EXPECT_EQ(ViewFromSetting("nonsense"), View::All);
  // Stepping wraps round at both ends.
  EXPECT_EQ(StepView(View::All, 1), View::Favourites);
  EXPECT_EQ(StepView(View::MostPlayed, 1), View::All);
  EXPECT_EQ(StepView(View::All, -1), View::MostPlayed);
}

TEST(LibraryView, WithoutMarksOrNamesNothingIsInUse) {
  // Plays alone do not put the views in use. The captions drop the extension and turn an
  // underscore into a space.
  const Shelf plain(GameLibrary({"a.zip", "b_c.zip"}, {}), {}, {{"a.zip", {2, 1, 1}}});
  EXPECT_FALSE(plain.InUse());
  EXPECT_EQ(Captions(plain, View::All), (std::vector<std::string>{"a", "b c"}));
  EXPECT_TRUE(MakeShelf({}, {}).InUse());
  const Shelf marked(GameLibrary({"a.zip"}, {}), {"a.zip"}, {});
  EXPECT_TRUE(marked.InUse());
}

TEST(LibraryView, Details) {
  // The date is printed in local time. In a zone more than eight hours behind UTC, 1798963200
  // (08:00 UTC) would fall on 2 January.
  setenv("TZ", "UTC", 1);
  tzset();
  // That is 15020 seconds; the 20 left over are dropped, not rounded.
  const Shelf shelf = MakeShelf({}, {{"mslug.zip", {12, 1798963200, 4 * 3600 + 10 * 60 + 20}}});
  EXPECT_EQ(shelf.Details(*shelf.Library().Find("mslug.zip"), "ok"),
            (std::vector<std::string>{"Metal Slug", "1996, Nazca", "Played 12 times, last on 2027-01-03, 4 h 10 min in all",
                                      "Set: ok"}));
  EXPECT_EQ(shelf.Details(*shelf.Library().Find("blazstar.zip"), ""),
            (std::vector<std::string>{"blazstar", "Not played yet"}));
  EXPECT_EQ(PlayTimeText(59), "under a minute");
  EXPECT_EQ(PlayTimeText(35 * 60), "35 min");
}

} // namespace
} // namespace zt::library
