// The game library in the main window: full names as captions (elided to
// their slots), the title order, type-ahead on titles, the selection kept by
// archive name, favourites by key, pad and menu, the four views with their
// count labels, the details panel, and a plain ROM folder left as it was.
#include <QActionGroup>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include "app/BackgroundCanvas.h"
#include "app/ReadAhead.h"
#include "framework/Image.h"
#include "gamepad/VirtualPad.h"
#include "library/KeptGameList.h"
#include "library/PlayRecord.h"
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"
#include "tests/gui/app/RomFolderFixture.h"

using namespace zt::test;
using zt::gamepad::GamePads;

namespace {

const char* const kGameList = R"(<?xml version="1.0"?>
<gameList>
  <game><path>./mslug.zip</path><name>Metal Slug</name><releasedate>19960524T000000</releasedate>
    <developer>Nazca</developer></game>
  <game><path>./aof.zip</path><name>Art of Fighting</name></game>
  <game><path>./kof98.zip</path><name>The King of Fighters '98 - The Slugfest / King of Fighters '98 - dream match never ends</name></game>
  <game><path>./zupapa.zip</path><name>Zupapa!</name><favorite>true</favorite></game>
</gameList>
)";

class Library : public RomFolderTest {
 protected:
  void SetUp() override {
    RomFolderTest::SetUp();
    QCursor::setPos(0, 0);
    std::remove(zt::library::PlayRecordPath().c_str());
    for (const char* name : {"aof.zip", "blazstar.zip", "kof98.zip", "mslug.zip", "zupapa.zip"}) AddRom(name);
  }
  void WriteGameList() {
    zt::platform::Error error;
    ASSERT_TRUE(zt::platform::WriteWholeFile(romDir + "/gamelist.xml", kGameList, &error)) << error.message;
  }
  static std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (TKvbActiveLabel* slot : TitleLabels)
      if (!slot->Caption().empty()) out.push_back(slot->Caption());
    return out;
  }
  static std::string SelectedArchive() {
    const int game = F_ZTMAN->SelectedGame();
    return game >= 0 ? F_ZTMAN->Column().FLB->Name(game) : std::string();
  }
  static void Select(const std::string& archive) {
    const int row = F_ZTMAN->Column().RowOf(F_ZTMAN->Shelf().Find(archive));
    ASSERT_GE(row, 0) << archive;
    F_ZTMAN->Column().SelectIndex(row);
  }
  static void ShowActive() {
    F_ZTMAN->show();
    F_ZTMAN->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  }
  static std::string Count() { return F_ZTMAN->L_T->text().toStdString(); }
  /// Starts three times with a DAT in the folder (and a gamelist.xml naming
  /// one game), then once after the DAT changed.
  void StartsWithAKeptDat(bool withList);
  /// The empty view's text as shown, its lines joined; "" when it is hidden.
  static std::string EmptyText() {
    QStringList lines;
    for (const QLabel* line : F_ZTMAN->findChildren<QLabel*>("EmptyView"))
      if (line->isVisible()) lines << line->text();
    return lines.join(' ').toStdString();
  }
  static QRgb ThumbPixel() {
    fw::TImage* back = F_ZTMAN->Canvas().back;
    const QPoint at = F_ZTMAN->Canvas().ImgSnap->geometry().center() - back->pos();
    return back->Picture().Bitmap().ToRgb32().pixel(at) | 0xFF000000u;
  }
};

TEST_F(Library, APlainFolderLooksAndStoresAsBefore) {
  const std::string hive = zt::platform::HivePath();
  {
    ProgramWindows windows;
    EXPECT_EQ(Captions(), (std::vector<std::string>{"aof", "blazstar", "kof98", "mslug", "zupapa"}));
    EXPECT_EQ(Count(), "5 Roms");
    F_ZTMAN->Column().SelectIndex(2);
    QTest::qWait(1200);
    EXPECT_FALSE(F_ZTMAN->L_Details->isVisible()) << "the details came up without the library in use";
    EXPECT_EQ(F_ZTMAN->findChild<QLabel*>("EmptyView"), nullptr);
  }
  for (const char* name : {"View", "SelGame"})
    EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<missing>"), "<missing>") << name;
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "SelRom", ""), "2");
  EXPECT_FALSE(zt::platform::ExactEntry(zt::library::PlayRecordPath()).exists) << "a play record was made";
  // A start that changes nothing leaves the file as it was, byte for byte.
  std::string before, after;
  ASSERT_TRUE(zt::platform::ReadWholeFile(hive, before));
  {
    ProgramWindows windows;
    EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 2);
  }
  ASSERT_TRUE(zt::platform::ReadWholeFile(hive, after));
  EXPECT_EQ(after, before);
}

TEST_F(Library, FullNamesAreTheCaptionsInTitleOrderElidedToTheirSlots) {
  WriteGameList();
  ProgramWindows windows;
  const std::vector<std::string> captions = Captions();
  ASSERT_EQ(captions.size(), 5u);
  EXPECT_EQ(captions[0], "Art of Fighting");
  EXPECT_EQ(captions[1], "blazstar");
  EXPECT_EQ(captions[2], "Metal Slug");
  EXPECT_EQ(captions[3].rfind("The King of Fighters", 0), 0u) << captions[3];
  EXPECT_EQ(captions[3].substr(captions[3].size() - 3), "\u2026") << "a long name is elided";
  EXPECT_EQ(captions[4], "\u2605 Zupapa!");  // a favourite of the game list
  for (int k = 0; k < 5; ++k) {
    TKvbActiveLabel* slot = TitleLabels[k];
    EXPECT_LE(slot->x() + slot->width(), F_ZTMAN->width()) << "slot " << k << " runs past the window";
    EXPECT_LE(slot->width(), 200 - 3 * k + 4) << "slot " << k;
  }
  // The hint still names the archive, and the launch its title.
  EXPECT_EQ(TitleLabels[2]->Hint(), romDir + "/mslug.zip");
  EXPECT_EQ(Count(), "5 Roms");
}

// Starts after the first take the games, then the rows, from what the one
// before kept (the folder and the file unchanged): the window looks the same
// each time, the selection found by archive name, the facts there when asked.
TEST_F(Library, AStartFromTheKeptGamesLooksAsAFreshRead) {
  WriteGameList();
  namespace pf = zt::platform;
  // Only what has stood still for a while is kept.
  const pf::EntryInfo folder = pf::ExactEntry(romDir), list = pf::ExactEntry(romDir + "/gamelist.xml");
  const std::int64_t settled = std::max({folder.modifiedNs, folder.changedNs, list.modifiedNs, list.changedNs}) +
                               zt::library::kKeptSettleNs;
  ASSERT_TRUE(QTest::qWaitFor([&] { return pf::WallClockNs() > settled; }, 5000));
  std::vector<std::string> first;
  std::string details;
  for (int start = 0; start < 3; ++start) {
    StartFolderReadAhead();
    ProgramWindows windows;
    ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }));
    if (start == 0) {
      first = Captions();
      ASSERT_EQ(first.size(), 5u);
      EXPECT_EQ(first[2], "Metal Slug");
      EXPECT_EQ(first[4], "\u2605 Zupapa!");  // a favourite of the game list
      Select("mslug.zip");
      details = F_ZTMAN->Shelf().DetailsText(F_ZTMAN->SelectedGame());
      EXPECT_NE(details.find("1996, Nazca"), std::string::npos) << details;
      continue;
    }
    EXPECT_EQ(Captions(), first) << "start " << start;
    EXPECT_EQ(Count(), "5 Roms");
    EXPECT_EQ(SelectedArchive(), "mslug.zip") << "start " << start;
    EXPECT_EQ(F_ZTMAN->Shelf().DetailsText(F_ZTMAN->SelectedGame()), details) << "start " << start;
    EXPECT_TRUE(windows.dialogs->Texts("error").empty());
  }
  zt::library::WaitForKeptGameList();
  const auto kept = zt::library::KeptGameList::Load(pf::CacheDir() + "/game-list", romDir, "");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->HasRows()) << "the last start did not keep the rows it took";
}

void Library::StartsWithAKeptDat(bool withList) {
  namespace pf = zt::platform;
  std::filesystem::remove_all(pf::CacheDir() + "/dat-names");
  const std::string blazstar = withList ? "Blazing Star from the list" : "Blazing Star";
  if (withList) {
    pf::Error error;
    ASSERT_TRUE(pf::WriteWholeFile(romDir + "/gamelist.xml",
                                   "<gameList><game><path>./blazstar.zip</path><name>" + blazstar +
                                       "</name></game></gameList>",
                                   &error))
        << error.message;
  }
  const auto writeDat = [&](const std::string& suffix) {
    std::string dat = "<?xml version=\"1.0\"?>\n<datafile>\n";
    for (const auto& [game, name] : {std::pair{"aof", "Art of Fighting"}, {"blazstar", "Blazing Star"},
                                     {"kof98", "King of Fighters 98"}, {"mslug", "Metal Slug"},
                                     {"zupapa", "Zupapa"}})
      dat += std::string("<game name=\"") + game + "\"><description>" + name + suffix + "</description></game>\n";
    pf::Error error;
    ASSERT_TRUE(pf::WriteWholeFile(romDir + "/neogeo.dat", dat + "</datafile>\n", &error)) << error.message;
  };
  writeDat("");
  const pf::EntryInfo folder = pf::ExactEntry(romDir), dat = pf::ExactEntry(romDir + "/neogeo.dat");
  const std::int64_t settled = std::max({folder.modifiedNs, folder.changedNs, dat.modifiedNs, dat.changedNs}) +
                               zt::library::kKeptSettleNs;
  ASSERT_TRUE(QTest::qWaitFor([&] { return pf::WallClockNs() > settled; }, 5000));
  const std::vector<std::string> names{"Art of Fighting", blazstar, "King of Fighters 98", "Metal Slug", "Zupapa"};
  const auto namesIn = [] { return QTest::qWaitFor([] { return !F_ZTMAN->Shelf().Reading(); }, 20000); };
  {
    // Nothing kept yet: the names follow the DAT's read.
    StartFolderReadAhead();
    ProgramWindows windows;
    ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }));
    ASSERT_TRUE(F_ZTMAN->Shelf().Reading());
    ASSERT_TRUE(namesIn());
    ASSERT_EQ(Captions(), names);
    Select("mslug.zip");
  }
  for (int start = 1; start < 3; ++start) {
    StartFolderReadAhead();
    ProgramWindows windows;
    ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }));
    EXPECT_FALSE(F_ZTMAN->Shelf().Reading()) << "start " << start;
    EXPECT_EQ(Captions(), names) << "start " << start;
    EXPECT_EQ(SelectedArchive(), "mslug.zip") << "start " << start;
    EXPECT_EQ(Count(), "5 Roms");
    EXPECT_TRUE(windows.dialogs->Texts("error").empty());
  }
  writeDat(" II");
  {
    StartFolderReadAhead();
    ProgramWindows windows;
    ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }));
    EXPECT_TRUE(F_ZTMAN->Shelf().Reading());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"aof", withList ? blazstar : "blazstar", "kof98", "mslug", "zupapa"}))
        << "names kept for the DAT before its change";
    ASSERT_TRUE(namesIn());
    EXPECT_EQ(Captions().front(), "Art of Fighting II");
    EXPECT_EQ(SelectedArchive(), "mslug.zip");
  }
}

// A DAT whose names were kept at the last start, unchanged as its folder:
// the first paint shows its names in title order (a gamelist.xml's first),
// the stored selection on its game, with no read under way. Once it
// changed, the names kept for it never show: the archives' titles (or the
// gamelist.xml's) until the DAT's read brings the new ones.
TEST_F(Library, AnUnchangedDatsNamesShowAtTheFirstPaint) {
  for (const bool withList : {false, true}) {
    SCOPED_TRACE(withList ? "with a gamelist.xml" : "with the DAT alone");
    StartsWithAKeptDat(withList);
    if (HasFatalFailure()) return;
  }
}

TEST_F(Library, TypeAheadMatchesTitles) {
  WriteGameList();
  ProgramWindows windows;
  ShowActive();
  QTest::keyClick(F_ZTMAN, Qt::Key_M);
  EXPECT_EQ(SelectedArchive(), "mslug.zip");
  QTest::qWait(1100);
  QTest::keyClicks(F_ZTMAN, "the");
  EXPECT_EQ(SelectedArchive(), "kof98.zip");
  F_ZTMAN->hide();
}

TEST_F(Library, TheSelectionIsKeptByArchiveName) {
  WriteGameList();
  {
    ProgramWindows windows;
    Select("mslug.zip");
  }
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "SelGame", ""), "mslug.zip");
  // Archives that come before it move its place in the list, not the selection.
  for (const char* name : {"a1.zip", "a2.zip", "a3.zip"}) AddRom(name);
  ProgramWindows again;
  EXPECT_EQ(SelectedArchive(), "mslug.zip");
  EXPECT_EQ(TitleLabels[F_ZTMAN->Column().SelectedSlot()]->Caption(), "Metal Slug");
}

// The game stored by archive name stays selected when the library stops
// being in use (its metadata file gone, no play record), though the plain
// list puts it on another row; and the name follows a selection moved there.
TEST_F(Library, TheStoredGameOutlivesTheLibrary) {
  WriteGameList();
  {
    ProgramWindows windows;
    Select("mslug.zip");  // row 2 of the title order, row 3 of the plain list
  }
  ASSERT_EQ(std::remove((romDir + "/gamelist.xml").c_str()), 0);
  {
    ProgramWindows windows;
    ASSERT_FALSE(F_ZTMAN->Shelf().InUse());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"aof", "blazstar", "kof98", "mslug", "zupapa"}));
    EXPECT_EQ(SelectedArchive(), "mslug.zip");
    F_ZTMAN->Column().MoveSelection(-1);
    EXPECT_EQ(SelectedArchive(), "kof98.zip");
  }
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "SelGame", ""), "kof98.zip");
  {
    ProgramWindows windows;
    EXPECT_EQ(SelectedArchive(), "kof98.zip");
  }
  // Back in use, the library finds the game moved to, not the one before.
  WriteGameList();
  ProgramWindows again;
  ASSERT_TRUE(F_ZTMAN->Shelf().InUse());
  EXPECT_EQ(SelectedArchive(), "kof98.zip");
}

TEST_F(Library, FavouritesByKeyMenuAndPad) {
  ProgramWindows windows;
  ShowActive();
  Select("kof98.zip");
  QTest::keyClick(F_ZTMAN, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(TitleLabels[F_ZTMAN->Column().SelectedSlot()]->Caption(), "\u2605 kof98");
  EXPECT_EQ(SelectedArchive(), "kof98.zip");
  EXPECT_TRUE(F_ZTMAN->M_Fav->Checked());
  // The mark is in the record: a new start shows it.
  F_ZTMAN->M_Fav->trigger();
  EXPECT_EQ(TitleLabels[F_ZTMAN->Column().SelectedSlot()]->Caption(), "kof98");
  F_ZTMAN->M_Fav->trigger();

  ASSERT_NE(F_ZTMAN->Pads(), nullptr);
  zt::gamepad::VirtualPad pad(*F_ZTMAN->Pads());
  ASSERT_TRUE(pad.Attached());
  ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->Pads()->Connected() == 1; }, 5000));
  Select("aof.zip");
  int seen = 0;
  QObject here;
  QObject::connect(F_ZTMAN->Pads(), &GamePads::Pressed, &here, [&seen] { ++seen; });
  pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen > 0; }, 5000));
  pad.Button(SDL_CONTROLLER_BUTTON_Y, false);
  EXPECT_EQ(TitleLabels[0]->Caption(), "\u2605 aof");
  F_ZTMAN->hide();

  zt::library::PlayRecord record(zt::library::PlayRecordPath());
  EXPECT_EQ(record.Favourites(), (std::set<std::string>{"aof.zip", "kof98.zip"}));
}

TEST_F(Library, TheFourViewsTheirOrderAndCountLabels) {
  {
    zt::library::PlayRecord record(zt::library::PlayRecordPath());
    ASSERT_TRUE(record.RecordLaunch({"mslug.zip", 1800000000, 3000, {}}));
    ASSERT_TRUE(record.RecordLaunch({"mslug.zip", 1800001000, 600, {}}));
    ASSERT_TRUE(record.RecordLaunch({"aof.zip", 1800005000, 60, {}}));
    ASSERT_TRUE(record.SetFavourite("zupapa.zip", true));
  }
  {
    ProgramWindows windows;
    ShowActive();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"aof", "blazstar", "kof98", "mslug", "\u2605 zupapa"}));
    EXPECT_EQ(Count(), "5 Roms");
    struct Step {
      Qt::Key key;
      std::vector<std::string> captions;
      std::string count;
      int marked;  // the view item marked in the setup menu
    };
    const Step steps[] = {
        {Qt::Key_Tab, {"\u2605 zupapa"}, "1 Favourites", 1},
        {Qt::Key_Tab, {"aof", "mslug"}, "2 Recent", 2},
        {Qt::Key_Tab, {"mslug", "aof"}, "2 Played", 3},
        {Qt::Key_Tab, {"aof", "blazstar", "kof98", "mslug", "\u2605 zupapa"}, "5 Roms", 0},
        {Qt::Key_Backtab, {"mslug", "aof"}, "2 Played", 3},
    };
    for (const Step& s : steps) {
      QTest::keyClick(F_ZTMAN, s.key, s.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      EXPECT_EQ(Captions(), s.captions) << s.count;
      EXPECT_EQ(Count(), s.count);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(F_ZTMAN->M_Views[i]->Checked(), i == s.marked) << s.count << " " << i;
    }
    // The menu's radio items choose a view too; an empty one says so.
    F_ZTMAN->M_Views[1]->trigger();
    EXPECT_EQ(Count(), "1 Favourites");
    Select("zupapa.zip");
    QTest::keyClick(F_ZTMAN, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Count(), "0 Favourites");
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(EmptyText(), "No favourites yet: Ctrl+D marks the selected game");
    F_ZTMAN->M_Views[2]->trigger();
    EXPECT_EQ(EmptyText(), "");
    F_ZTMAN->hide();
  }
  // The view is stored at exit and comes back.
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "View", ""), "Recent");
  ProgramWindows again;
  EXPECT_EQ(Count(), "2 Recent");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"aof", "mslug"}));
}

// The views are radio items of one exclusive group: a click marks the view
// shown and no other, a click on the marked one keeps it, and with nothing
// listed the mark stays on the view that is shown.
TEST_F(Library, TheViewsAreExclusiveRadioItems) {
  const auto marked = [] {
    std::vector<int> on;
    for (int i = 0; i < 4; ++i)
      if (F_ZTMAN->M_Views[i]->Checked()) on.push_back(i);
    return on;
  };
  {
    ProgramWindows windows;
    QActionGroup* group = F_ZTMAN->M_Views[0]->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    for (fw::TMenuItem* item : F_ZTMAN->M_Views) {
      EXPECT_EQ(item->actionGroup(), group) << item->Name();
      EXPECT_TRUE(item->isCheckable()) << item->Name();
    }
    EXPECT_EQ(F_ZTMAN->M_Fav->actionGroup(), nullptr) << "the favourite mark is a check box of its own";
    EXPECT_EQ(marked(), std::vector<int>{0});
    for (int i : {2, 2, 1, 3, 0, 0, 3}) {
      F_ZTMAN->M_Views[i]->trigger();
      EXPECT_EQ(marked(), std::vector<int>{i}) << i;
      EXPECT_EQ(F_ZTMAN->Shelf().View(), zt::library::kViews[i]) << i;
    }
    F_ZTMAN->M_Views[0]->trigger();
  }
  // No archives: the view cannot change, and its item stays the marked one.
  for (const char* name : {"aof.zip", "blazstar.zip", "kof98.zip", "mslug.zip", "zupapa.zip"})
    std::remove((romDir + "/" + name).c_str());
  ProgramWindows empty;
  for (int i : {1, 3}) {
    F_ZTMAN->M_Views[i]->trigger();
    EXPECT_EQ(marked(), std::vector<int>{0}) << i;
  }
}

// An empty view takes the last game's thumbnail away, and its text keeps to
// the slanted slots in the titles' colour, each line within its slot.
TEST_F(Library, AnEmptyViewClearsTheThumbnailAndKeepsToTheSlots) {
  const std::string thumbs = TempPath("library-thumbs");
  QImage thumb(320, 224, QImage::Format_RGB32);
  thumb.fill(0xFFD02020);
  ASSERT_TRUE(thumb.save(QString::fromStdString(thumbs + "/zupapa.bmp"), "BMP"));
  PresetSetting("ThumbDir", thumbs + "/");
  {
    zt::library::PlayRecord record(zt::library::PlayRecordPath());
    ASSERT_TRUE(record.SetFavourite("zupapa.zip", true));
  }
  ProgramWindows windows;
  ShowActive();
  const QRgb plain = ThumbPixel();
  F_ZTMAN->M_Views[1]->trigger();
  Select("zupapa.zip");
  ASSERT_TRUE(QTest::qWaitFor([] { return !F_ZTMAN->ThumbPending(); }));
  ASSERT_EQ(ThumbPixel(), 0xFFD02020u);
  QTest::keyClick(F_ZTMAN, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(Count(), "0 Favourites");
  EXPECT_EQ(ThumbPixel(), plain) << "the last game's thumbnail stayed";

  EXPECT_EQ(EmptyText(), "No favourites yet: Ctrl+D marks the selected game");
  int lines = 0;
  for (int k = 0; k < GameColumn::kSlots; ++k) {
    const TKvbActiveLabel* slot = TitleLabels[k];
    const int width = F_ZTMAN->Column().SlotWidth(k);
    for (const QLabel* line : F_ZTMAN->findChildren<QLabel*>("EmptyView")) {
      if (!line->isVisible() || line->y() != slot->y()) continue;
      ++lines;
      EXPECT_EQ(line->x(), slot->x()) << k;
      EXPECT_LE(line->width(), width) << k;
      EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), width) << k << " " << line->text().toStdString();
      EXPECT_EQ(line->palette().color(QPalette::WindowText), slot->NotActiveColor()) << k;
    }
  }
  EXPECT_GE(lines, 2) << "the text was not laid into the slots";
  F_ZTMAN->hide();
}

TEST_F(Library, TheDetailsPanelAfterASecondOrAtOnceOnF1) {
  WriteGameList();
  {
    zt::library::PlayRecord record(zt::library::PlayRecordPath());
    ASSERT_TRUE(record.RecordLaunch({"mslug.zip", 1798963200, 4 * 3600 + 10 * 60, {}}));
  }
  ProgramWindows windows;
  ShowActive();
  Select("mslug.zip");
  EXPECT_FALSE(F_ZTMAN->L_Details->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->L_Details->isVisible(); }, 3000));
  const std::string text = F_ZTMAN->L_Details->text().toStdString();
  EXPECT_EQ(text.rfind("Metal Slug\n1996, Nazca\nPlayed 1 time, last on 2027-01-0", 0), 0u) << text;
  EXPECT_NE(text.find("4 h 10 min in all"), std::string::npos) << text;
  // Over the thumbnail's corner, never over the title column.
  const QRect panel = F_ZTMAN->L_Details->geometry();
  for (TKvbActiveLabel* slot : TitleLabels) EXPECT_FALSE(panel.intersects(slot->geometry())) << slot->Tag();
  EXPECT_GE(panel.left(), 56);
  // Another selection hides it; F1 brings it at once.
  F_ZTMAN->Column().MoveSelection(-1);
  EXPECT_FALSE(F_ZTMAN->L_Details->isVisible());
  QTest::keyClick(F_ZTMAN, Qt::Key_F1);
  EXPECT_TRUE(F_ZTMAN->L_Details->isVisible());
  EXPECT_EQ(F_ZTMAN->L_Details->text().toStdString(), "blazstar\nNot played yet");
  F_ZTMAN->hide();
}

TEST_F(Library, TheDetailsPanelShowsInTheSkinsColoursAlsoWhenTheSkinCameBeforeIt) {
  WriteGameList();
  ProgramWindows windows;
  ShowActive();
  // Not styled before it first shows (a style sheet has a style of its own).
  EXPECT_TRUE(F_ZTMAN->L_Details->styleSheet().isEmpty());
  SkinLook look;
  look.colours = SkinColours{QColor("#123456"), QColor("#654321"), QColor("#ffffff"), {}, {}, {}};
  F_ZTMAN->ApplySkinLook(look);
  Select("mslug.zip");
  QTest::keyClick(F_ZTMAN, Qt::Key_F1);
  ASSERT_TRUE(F_ZTMAN->L_Details->isVisible());
  const auto styled = [](const char* text, const char* frame) {
    const QString sheet = F_ZTMAN->L_Details->styleSheet();
    return sheet.contains(QString("color: ") + text) && sheet.contains(QString("solid ") + frame);
  };
  EXPECT_TRUE(styled("#123456", "#654321")) << F_ZTMAN->L_Details->styleSheet().toStdString();
  // A skin applied while it is up recolours it.
  look.colours = SkinColours{QColor("#abcdef"), QColor("#fedcba"), QColor("#ffffff"), {}, {}, {}};
  F_ZTMAN->ApplySkinLook(look);
  EXPECT_TRUE(styled("#abcdef", "#fedcba")) << F_ZTMAN->L_Details->styleSheet().toStdString();
  F_ZTMAN->hide();
}

} // namespace
