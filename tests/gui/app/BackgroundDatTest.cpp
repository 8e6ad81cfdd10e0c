// A DAT read off the GUI thread: the window answers (timers, keys) while a
// large one is read, the names follow, the later of two reads wins, an exit
// does not wait for a read, and a damaged DAT is told once, after its read.
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <thread>
#include "library/MetadataRead.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"
#include "tests/gui/app/RomFolderFixture.h"
#include "tests/support/BytesRead.h"
#include "tests/support/MameList.h"

using namespace zt::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMachines = 100000;  // about 40 MB
constexpr int kStep = 500;         // every 500th machine is in the ROM folder

void Write(const std::string& path, const std::string& data) {
  zt::platform::Error error;
  ASSERT_TRUE(zt::platform::WriteWholeFile(path, data, &error)) << error.message;
}

// The large list, written once for the whole run.
const std::string& LargeDat() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    const std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-large-list.xml";
    Write(p, MameList(kMachines, "Game"));
    return p;
  }();
  return path;
}

std::vector<std::string> Captions() {
  std::vector<std::string> out;
  for (TKvbActiveLabel* slot : TitleLabels)
    if (!slot->Caption().empty()) out.push_back(slot->Caption());
  return out;
}

bool AnyCaptionStarts(const std::string& prefix) {
  for (const std::string& caption : Captions())
    if (caption.rfind(prefix, 0) == 0) return true;
  return false;
}

bool AllCaptionsStart(const std::string& prefix) {
  const std::vector<std::string> captions = Captions();
  for (const std::string& caption : captions)
    if (caption.rfind(prefix, 0) != 0) return false;
  return !captions.empty();
}

GameShelf& Shelf() {
  return F_ZTMAN->Shelf();
}

bool NamesIn() {
  return QTest::qWaitFor([] { return !Shelf().Reading(); }, 20000);
}

std::string SelectedArchive() {
  const int game = F_ZTMAN->SelectedGame();
  return game >= 0 ? F_ZTMAN->Column().FLB->Name(game) : std::string();
}

// Runs `check` at every turn of the event loop while it lives.
class EveryTurn final {
 public:
  explicit EveryTurn(std::function<void()> check) {
    QObject::connect(&timer_, &QTimer::timeout, std::move(check));
    timer_.start(0);
  }

 private:
  QTimer timer_;
};

class BackgroundDat : public RomFolderTest {
 protected:
  void SetUp() override {
    RomFolderTest::SetUp();
    QCursor::setPos(0, 0);
    std::remove(zt::library::PlayRecordPath().c_str());
    for (int n = 0; n < kMachines; n += kStep) AddRom("g" + std::to_string(n) + ".zip");
    // These tests watch reads of the DAT itself: a folder in the kept copy's
    // place keeps the worker from taking the names kept since the last read.
    std::filesystem::remove_all(zt::platform::CacheDir() + "/dat-names");
    ASSERT_TRUE(zt::platform::CreateDirs(zt::platform::CacheDir() + "/dat-names"));
  }
  static void ShowActive() {
    F_ZTMAN->show();
    F_ZTMAN->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  }
};

TEST_F(BackgroundDat, TheWindowAnswersWhileALargeDatIsReadAndTheNamesFollow) {
  PresetSetting("DatFile", LargeDat());
  ProgramWindows windows;
  // Nothing was shown before: the archives' own titles, until the names come.
  ASSERT_TRUE(Shelf().Reading());
  EXPECT_TRUE(AllCaptionsStart("g")) << Captions().front();
  ShowActive();
  ASSERT_TRUE(NamesIn());
  ASSERT_TRUE(AllCaptionsStart("Game ")) << Captions().front();
  const std::vector<std::string> names = Captions();
  EXPECT_EQ(F_ZTMAN->L_T->text().toStdString(), "200 Roms");

  // F5 with nothing changed: the read goes on behind a window that answers,
  // and the names stay as they are meanwhile.
  bool flickered = false;
  EveryTurn watch([&] { flickered = flickered || Captions() != names; });
  QTest::keyClick(F_ZTMAN, Qt::Key_F5);
  ASSERT_TRUE(Shelf().Reading());
  bool fired = false, readOnWhenFired = false;
  QTimer::singleShot(0, F_ZTMAN, [&] {
    fired = true;
    readOnWhenFired = Shelf().Reading() && !Shelf().ReadFinished();
  });
  const int row = F_ZTMAN->Column().SelectedIndex();
  QCoreApplication::postEvent(F_ZTMAN, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
  QCoreApplication::postEvent(F_ZTMAN, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired && F_ZTMAN->Column().SelectedIndex() != row; }, 5000));
  EXPECT_TRUE(readOnWhenFired) << "the timer waited for the read";
  const std::string selected = SelectedArchive();
  ASSERT_TRUE(NamesIn());
  EXPECT_FALSE(flickered) << "the names changed while the same DAT was read again";
  EXPECT_EQ(Captions(), names);
  EXPECT_EQ(SelectedArchive(), selected) << "the names moved the selection";
  F_ZTMAN->hide();
}

// With a gamelist.xml too, its names show at once and come first; the DAT
// fills in the rest when it is read.
TEST_F(BackgroundDat, AGameListsNamesShowAtOnceAndTheDatsFollow) {
  Write(romDir + "/gamelist.xml",
        "<gameList><game><path>./g0.zip</path><name>Zed from the list</name></game>"
        "<game><path>./g500.zip</path><name>Alpha from the list</name></game></gameList>");
  PresetSetting("DatFile", LargeDat());
  ProgramWindows windows;
  ASSERT_TRUE(Shelf().Reading());
  std::vector<std::string> captions = Captions();
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[0], "Alpha from the list");
  EXPECT_EQ(captions[1], "g1000");
  ASSERT_TRUE(NamesIn());
  captions = Captions();
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[0], "Alpha from the list");
  EXPECT_EQ(captions[1].rfind("Game ", 0), 0u) << captions[1];
  const int zed = Shelf().Find("g0.zip");
  ASSERT_GE(zed, 0);
  EXPECT_EQ(Shelf().Title(zed), "Zed from the list");
  EXPECT_NE(Shelf().DetailsText(zed).find("1994"), std::string::npos) << "the DAT's year";
}

// A new archive on F5: the others keep the names they show while the DAT is
// read, and each title names the archive that a click on it launches.
TEST_F(BackgroundDat, WhileTheDatIsReadEachTitleLaunchesItsOwnArchive) {
  PresetSetting("DatFile", LargeDat());
  ProgramWindows windows;
  ASSERT_TRUE(NamesIn());
  AddRom("a-new.zip");
  F_ZTMAN->M_UpdateRoms->trigger();
  ASSERT_TRUE(Shelf().Reading());
  const auto titlesNameTheirArchives = [this] {
    for (TKvbActiveLabel* slot : TitleLabels) {
      if (slot->Caption().empty()) continue;
      const std::string hint = slot->Hint();
      ASSERT_EQ(hint.rfind(romDir + "/", 0), 0u) << hint;
      EXPECT_EQ(Shelf().ShownTitle(hint.substr(romDir.size() + 1)), slot->Caption()) << hint;
    }
  };
  titlesNameTheirArchives();
  std::vector<std::string> captions = Captions();
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "a-new");
  captions.erase(captions.begin());
  for (const std::string& caption : captions) EXPECT_EQ(caption.rfind("Game ", 0), 0u) << caption;
  ASSERT_TRUE(NamesIn());
  titlesNameTheirArchives();
  EXPECT_EQ(F_ZTMAN->L_T->text().toStdString(), "201 Roms");
}

// The second of two list reads wins: the first one's names never show,
// also when they were in before the second began, waiting to be taken.
TEST_F(BackgroundDat, TheLaterOfTwoReadsWins) {
  const std::string first = TempPath("first-dat") + "/first.dat";
  Write(first, MameList(kMachines / 10, "First"));
  PresetSetting("DatFile", "");
  ProgramWindows windows;
  ASSERT_FALSE(Shelf().Reading());
  ASSERT_TRUE(AllCaptionsStart("g"));

  for (bool waiting : {true, false}) {
    PresetSetting("DatFile", first);
    F_ZTMAN->M_UpdateRoms->trigger();
    ASSERT_TRUE(Shelf().Reading());
    if (waiting) {
      // The first read's names are in, queued for the GUI thread, when the second F5 comes.
      const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
      while (!Shelf().ReadFinished() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(Shelf().ReadFinished());
    }
    PresetSetting("DatFile", LargeDat());
    F_ZTMAN->M_UpdateRoms->trigger();
    bool firstShown = false;
    EveryTurn watch([&] { firstShown = firstShown || AnyCaptionStarts("First"); });
    ASSERT_TRUE(NamesIn());
    EXPECT_FALSE(firstShown) << "waiting " << waiting;
    EXPECT_TRUE(AllCaptionsStart("Game ")) << "waiting " << waiting << ": " << Captions().front();
    // Back to the archives' titles for the next round.
    PresetSetting("DatFile", "");
    F_ZTMAN->M_UpdateRoms->trigger();
    ASSERT_TRUE(AllCaptionsStart("g"));
  }
}

// An exit while the DAT is read stops the read: the shutdown does not wait
// for it (the worker leaves the file unread past the stop), and nothing of
// what it would have given is stored.
TEST_F(BackgroundDat, AnExitDuringTheReadEndsPromptlyAndStoresNothingOfIt) {
  // The large list read as one part (a comment longer than a part before
  // its first machine), so that the read is still under way at the exit.
  const std::string dat = TempPath("whole-dat") + "/whole.xml";
  std::string list = MameList(kMachines, "Game");
  list.insert(list.find("<mame"), "<!-- " + std::string(1u << 20, 'x') + " -->\n");
  Write(dat, list);
  const auto bytesTo = [](const std::string& file) {
    PresetSetting("DatFile", file);
    const std::uint64_t before = BytesRead();
    ProgramWindows windows;
    EXPECT_EQ(Shelf().Reading(), !file.empty());
    EXPECT_FALSE(Shelf().ReadFinished());
    windows.Shutdown();
    return BytesRead() - before;
  };
  const std::uint64_t plain = bytesTo("");
  const std::uint64_t reading = bytesTo(dat);
  EXPECT_LT(reading - std::min(reading, plain), list.size()) << "the exit waited for the read to its end";
  for (const char* name : {"View", "SelGame"})
    EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<missing>"), "<missing>") << name;
}

TEST_F(BackgroundDat, ADamagedDatIsToldOnceAfterItsRead) {
  const std::string bad = TempPath("bad-dat") + "/bad.dat";
  Write(bad, "<?xml version=\"1.0\"?>\n<datafile>\n  <game name=\"g0\"><description>One</game>\n</datafile>\n");
  PresetSetting("DatFile", bad);
  ProgramWindows windows;
  const auto told = [&] {
    std::vector<std::string> out;
    for (const std::string& text : windows.dialogs->Texts("message"))
      if (text.rfind("The game list ", 0) == 0) out.push_back(text);
    return out;
  };
  ASSERT_TRUE(Shelf().Reading());
  EXPECT_TRUE(told().empty()) << "told before the read was done";
  ASSERT_TRUE(NamesIn());
  ASSERT_EQ(told().size(), 1u);
  EXPECT_EQ(told()[0].rfind("The game list " + bad + ", line 3, column ", 0), 0u) << told()[0];
  EXPECT_NE(told()[0].find("\nThe games are listed by their archive names."), std::string::npos) << told()[0];
  EXPECT_TRUE(AllCaptionsStart("g"));
  F_ZTMAN->M_UpdateRoms->trigger();
  ASSERT_TRUE(Shelf().Reading());
  ASSERT_TRUE(NamesIn());
  EXPECT_EQ(told().size(), 1u) << "told again";
}

} // namespace
