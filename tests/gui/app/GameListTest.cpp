// The archive list, the title slots and scrolling.
#include <gtest/gtest.h>
#include <QTest>
#include <algorithm>
#include "app/ReadAhead.h"
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/ListingCache.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"
#include "support/GameTitle.h"
#include "tests/gui/app/RomFolderFixture.h"

using namespace zt::test;

namespace {

// Runs the main window over a temporary ROM folder and checks what the list makes of it: titles
// and hints in the slots, the count label, scrolling and error boxes. Tests fill the folder and
// preset settings before making ProgramWindows, since the window lists the folder as it starts;
// later changes show after UpdateRoms. Results are read from the program's globals, chiefly
// TitleLabels, CurRom and MaxRom. The parameterised fixture further down reuses the same helpers
// to check starts with a folder read-ahead.
class GameList : public RomFolderTest {
 protected:
  void AddRoms(int count) {
    for (int i = 0; i < count; ++i) {
      char name[32];
      // Two padded digits keep name order equal to number order (game09 before game10), so an
      // entry's index can be read from its caption.
      std::snprintf(name, sizeof name, "game%02d.zip", i);
      AddFile(name);
    }
  }
  void AddFile(const std::string& name) { AddRom(name); }
  // Returns a caption for every slot, blank ones included, so an index is a slot number. The slots
  // are dereferenced unchecked: the windows must exist first.
  static std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (TKvbActiveLabel* slot : TitleLabels) out.push_back(slot->Caption());
    return out;
  }
};

TEST(GameTitleRule, DropsTheExtensionAndMakesUnderscoresBlanks) {
  EXPECT_EQ(GameTitle("Big_Fight__2.zip"), "Big Fight  2");
  EXPECT_EQ(GameTitle("b.zip"), "b");
  EXPECT_EQ(GameTitle("Mixed_Case.ZIP"), "Mixed Case");
  // Blanks made from underscores at either end are kept, not trimmed.
  EXPECT_EQ(GameTitle("__x__.zip"), "  x  ");
  EXPECT_EQ(GameTitle(".zip"), "");
}

TEST_F(GameList, SlotsStandInTheirSlantedColumn) {
  AddRoms(3);
  ProgramWindows windows;
  for (int i = 0; i < 13; ++i) {
    TKvbActiveLabel* slot = TitleLabels[i];
    ASSERT_NE(slot, nullptr);
    // Each slot stands 10 right of and 20 below the one before: slot 12 is at 470, 285.
    EXPECT_EQ(slot->x(), 350 + 10 * i);
    EXPECT_EQ(slot->y(), 45 + 20 * i);
    EXPECT_EQ(slot->Tag(), i);
    EXPECT_TRUE(slot->font().bold());
    EXPECT_EQ(slot->NotActiveColor(), QColor(255, 0, 0));
    EXPECT_EQ(slot->ActiveColor(), QColor(255, 255, 0));
  }
  EXPECT_EQ(F_ZTMAN->L_T->text(), "3 Roms");
}

TEST_F(GameList, ListsPlainZipFilesSortedWithoutRegardToCase) {
  // The hidden .y.zip, the text file and the directory x.zip made below must stay out, while b.ZIP
  // matches despite its capitals.
  for (const char* name : {"c.zip", "A.zip", "b.ZIP", ".y.zip", "notes.txt"}) AddFile(name);
  zt::platform::CreateDirs(romDir + "/x.zip");
  ProgramWindows windows;
  EXPECT_EQ(F_ZTMAN->Column().FLB->Names(), (std::vector<std::string>{"A.zip", "b.ZIP", "c.zip"}));
  EXPECT_EQ(TitleLabels[0]->Caption(), "A");
  EXPECT_EQ(TitleLabels[1]->Caption(), "b");
  EXPECT_EQ(TitleLabels[1]->Hint(), romDir + "/b.ZIP");
  // Three archives fill slots 0 to 2, so slot 3 is the first blank one.
  EXPECT_EQ(TitleLabels[3]->Caption(), "");
  EXPECT_EQ(TitleLabels[3]->Hint(), "");
  EXPECT_EQ(MaxRom, 0);
}

TEST_F(GameList, HintJoinsTheFolderWithOrWithoutTrailingSeparator) {
  AddFile("game.zip");
  for (const std::string& dir : {romDir, romDir + "/"}) {
    PresetSetting("RomDir", dir);
    // Made anew in each turn, so that the start picks up the folder setting just preset.
    ProgramWindows windows;
    EXPECT_EQ(TitleLabels[0]->Hint(), romDir + "/game.zip") << dir;
  }
}

TEST_F(GameList, ScrollsOneEntryAtATime) {
  AddRoms(14);
  ProgramWindows windows;
  // MaxRom is the last top position: 14 entries less 13 slots gives 1.
  EXPECT_EQ(MaxRom, 1);
  EXPECT_EQ(CurRom, 0);
  F_ZTMAN->MGameListDN(F_ZTMAN->Canvas().Img_Down);
  EXPECT_EQ(CurRom, 1);
  EXPECT_EQ(TitleLabels[0]->Caption(), "game01");
  EXPECT_EQ(TitleLabels[12]->Caption(), "game13");
  // Already at the end, a further step down must change nothing.
  F_ZTMAN->MGameListDN(F_ZTMAN->Canvas().Img_Down);
  EXPECT_EQ(CurRom, 1);
  F_ZTMAN->MGameListUP(F_ZTMAN->Canvas().Img_UP);
  EXPECT_EQ(TitleLabels[0]->Caption(), "game00");
  F_ZTMAN->MGameListUP(F_ZTMAN->Canvas().Img_UP);
  EXPECT_EQ(CurRom, 0);
}

TEST_F(GameList, StoredPositionIsBroughtIntoRange) {
  struct Case { const char* stored; int roms; int want; };
  // With 20 archives the last top position is 20 - 13 = 7, so 50 falls to 7 and 4 stands. With 13
  // all fit, and 3 falls to 0.
  const Case cases[] = {{"50", 20, 7}, {"-1", 20, 0}, {"3", 13, 0}, {"4", 20, 4}};
  for (const Case& c : cases) {
    // Each case needs a folder with its own archives alone: were the 20 of the second case still
    // there, the 3 of the third would be in range.
    TempPath("roms");
    AddRoms(c.roms);
    PresetSetting("CurRom", c.stored);
    ProgramWindows windows;
    EXPECT_EQ(CurRom, c.want) << c.stored << " of " << c.roms;
    EXPECT_EQ(TitleLabels[0]->Caption(), "game" + std::string(c.want < 10 ? "0" : "") + std::to_string(c.want));
  }
}

TEST_F(GameList, EmptyFolderReportsAndKeepsTheOldSlots) {
  AddRoms(5);
  ProgramWindows windows;
  EXPECT_EQ(Captions()[4], "game04");
  for (int i = 0; i < 5; ++i) std::remove((romDir + "/game0" + std::to_string(i) + ".zip").c_str());
  windows.dialogs->Clear();
  F_ZTMAN->UpdateRoms(F_ZTMAN);
  EXPECT_EQ(windows.dialogs->Texts(), (std::vector<std::string>{"No Archives Found!"}));
  // With nothing listed both positions are -1, not 0, which would stand for a first entry.
  EXPECT_EQ(CurRom, -1);
  EXPECT_EQ(MaxRom, -1);
  EXPECT_EQ(F_ZTMAN->L_T->text(), "0 Roms");
  EXPECT_EQ(Captions()[0], "game00");
  // A step down must not lift the position from -1 to 0 in an empty list.
  F_ZTMAN->MGameListDN(F_ZTMAN->Canvas().Img_Down);
  EXPECT_EQ(CurRom, -1);
}

TEST_F(GameList, MissingFolderIsReportedAndChangesNothing) {
  AddRoms(2);
  ProgramWindows windows;
  // Set after the start, so the missing folder is first met by the UpdateRoms call below.
  RomDir = romDir + "/nowhere";
  windows.dialogs->Clear();
  F_ZTMAN->UpdateRoms(F_ZTMAN);
  // An assertion, because the next line indexes the first text.
  ASSERT_EQ(windows.dialogs->Texts("error").size(), 1u);
  EXPECT_NE(windows.dialogs->Texts("error")[0].find("nowhere"), std::string::npos);
  EXPECT_EQ(F_ZTMAN->L_T->text(), "2 Roms");
  EXPECT_EQ(Captions()[1], "game01");
  EXPECT_EQ(MaxRom, 0);
}

// The start-up read-ahead answers the first read of the ROM folder only.
struct ReadAheadCase {
  // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  bool folderAtStart;      // the ROM folder exists when the program starts
  int romsAtStart;         // archives in it then
  const char* startError;  // part of the error box at start, or ""
  const char* startCount;  // the count label after the start
};

class GameListReadAhead : public GameList, public ::testing::WithParamInterface<ReadAheadCase> {};

TEST_P(GameListReadAhead, F5ShowsTheFolderAsItIsNow) {
  const ReadAheadCase& c = GetParam();
  const std::string dir = romDir + "/later";
  PresetSetting("RomDir", dir);
  if (c.folderAtStart) zt::platform::CreateDirs(dir);
  // Points AddRoms at the new folder. In the missing-folder case the count is 0, so nothing is
  // written there.
  romDir = dir;
  AddRoms(c.romsAtStart);
  StartFolderReadAhead();
  ProgramWindows windows;
  // The listing may arrive after the window is made; the label and errors are checked only once it
  // is in.
  ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }));
  const std::vector<std::string> errors = windows.dialogs->Texts("error");
  if (*c.startError) {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.startError), std::string::npos) << errors[0];
  } else {
    EXPECT_TRUE(errors.empty());
  }
  EXPECT_EQ(F_ZTMAN->L_T->text().toStdString(), c.startCount);

  // The folder is made (in the setup window, say) and filled; one F5 shows it.
  zt::platform::CreateDirs(dir);
  // Writes game00 to game02. An archive there from the start is game00 again, so the total is 3 in
  // each case.
  AddRoms(3);
  windows.dialogs->Clear();
  F_ZTMAN->UpdateRoms(F_ZTMAN);
  EXPECT_EQ(windows.dialogs->boxes.size(), 0u);
  EXPECT_EQ(F_ZTMAN->L_T->text(), "3 Roms");
  EXPECT_EQ(Captions()[2], "game02");
}

TEST_F(GameList, RowsTakeTheirHeightWhenShownAndTheHiddenListGoesWithoutAStyle) {
  AddRoms(3);
  ProgramWindows windows;
  EXPECT_TRUE(F_ZTMAN->Column().FLB->styleSheet().isEmpty());
  fw::TFileListBox box(nullptr, "box");
  box.SetItemHeight(17);
  box.SetMask("*.zip");
  box.SetDirectory(romDir);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // Measures the second row, so the box must list at least two archives.
  const auto rowHeight = [&box] { return box.visualItemRect(box.item(1)).height(); };
  EXPECT_TRUE(QTest::qWaitFor([&] { return rowHeight() == 17; }, 2000)) << rowHeight();
  box.SetItemHeight(21);  // shown already: at once
  EXPECT_TRUE(QTest::qWaitFor([&] { return rowHeight() == 21; }, 2000)) << rowHeight();
}

// A listing kept by an earlier run stands for an unchanged folder at start;
// a folder changed since is read afresh, and F5 always reads it.
TEST_F(GameList, AStartUsesTheListingKeptForTheUnchangedFolder) {
  AddRoms(2);
  namespace pf = zt::platform;
  // Taken after the archives are added, as adding them changes the folder's times and the kept
  // listing must match its present state.
  const pf::EntryInfo folder = pf::ExactEntry(romDir);
  // As kept by a run that read the folder ten seconds after its last change
  // (it holds a name the folder lacks, to tell it from a fresh read).
  ASSERT_TRUE(pf::StoreListing(pf::ListingCacheFile(), romDir, "*.zip", folder,
                               std::max(folder.modifiedNs, folder.changedNs) + 10'000'000'000,
                               {"game00.zip", "game01.zip", "kept.zip"}));
  {
    StartFolderReadAhead();
    ProgramWindows windows;
    ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }));
    EXPECT_EQ(F_ZTMAN->L_T->text(), "3 Roms");
    // This name exists only in the kept listing, which proves the folder was not read.
    EXPECT_EQ(Captions()[2], "kept");
    F_ZTMAN->UpdateRoms(F_ZTMAN);
    EXPECT_EQ(F_ZTMAN->L_T->text(), "2 Roms");
  }
  // Changes the folder, so the kept listing no longer stands for it and kept.zip must vanish at
  // the next start.
  AddFile("new.zip");
  StartFolderReadAhead();
  ProgramWindows windows;
  ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }));
  EXPECT_EQ(F_ZTMAN->Column().FLB->Names(), (std::vector<std::string>{"game00.zip", "game01.zip", "new.zip"}));
}

TEST_F(GameList, ALargeFolderStillBeingReadShowsItsTitlesWhenItsListingIsIn) {
  // Enough names that the read is still running when the window is made.
  for (int i = 0; i < 60000; ++i) AddFile("z" + std::to_string(100000 + i) + ".zip");
  // These sort before the names in z, so position 4 shows game04, and the total is 60000 + 20.
  AddRoms(20);
  PresetSetting("CurRom", "4");
  PresetSetting("SelRom", "6");
  // Whether the read outlasts the making of the window is a matter of timing, hence up to three
  // tries.
  for (int round = 0; round < 3; ++round) {
    std::remove(zt::platform::ListingCacheFile().c_str());  // no listing kept
    StartFolderReadAhead();
    ProgramWindows windows;
    // Asked before any waiting, which would run the event loop and could let the listing in.
    const bool waited = !F_ZTMAN->FirstListShown();
    if (waited) {
      // Made without the list: no titles, nothing selected, yet.
      EXPECT_EQ(Captions()[0], "");
      EXPECT_EQ(F_ZTMAN->Column().FLB->Count(), 0);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->FirstListShown(); }, 30000));
    EXPECT_EQ(F_ZTMAN->L_T->text(), "60020 Roms");
    EXPECT_EQ(Captions()[0], "game04");
    EXPECT_EQ(F_ZTMAN->Column().FLB->Count(), 60020);
    EXPECT_TRUE(windows.dialogs->Texts("error").empty());
    // The list that is empty only for now must not be reported as a folder without archives.
    for (const auto& box : windows.dialogs->boxes) EXPECT_EQ(box.text.find("No Archives"), std::string::npos);
    if (waited) return;  // the way this test is for was taken
  }
  // Skipped rather than passed, since the late arrival of a listing was never exercised.
  GTEST_SKIP() << "the folder was read before the window was made, each time";
}

// Only the missing folder expects an error box, one naming "later"; the empty folder must start
// without one. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    StartUp, GameListReadAhead,
    ::testing::Values(ReadAheadCase{"MissingFolder", false, 0, "later", "0 Roms"},
                      ReadAheadCase{"EmptyFolder", true, 0, "", "0 Roms"},
                      ReadAheadCase{"FolderWithOneArchive", true, 1, "", "1 Roms"}),
    [](const ::testing::TestParamInfo<ReadAheadCase>& info) { return std::string(info.param.name); });

} // namespace
