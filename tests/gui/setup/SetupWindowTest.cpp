// The setup window: the path checks and their report at start-up and on OK,
// the modal display at start-up, the fields, the dialogs, folder creation,
// the optional DAT file.
#include <QFileDialog>
#include <QFocusEvent>
#include <QMessageBox>
#include <QTextDocument>
#include <QProcess>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/SettingsHive.h"
#include "setup/BrowseFolder.h"
#include "setup/ForceDirs.h"
#include "support/C_ActLab.h"
#include "framework/Exceptions.h"
#include "tests/support/AppFixture.h"
#include "app/ZtMan_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"

using namespace zt::test;
namespace pf = zt::platform;

namespace {

// The report is compared byte for byte, so wording and CR LF must match the program's text
// exactly. An expected report is one leading "\r\n" followed by the lines of the failed checks, in
// the order emulator, BIOS, ROMs, snapshots, thumbnails.
const std::string kEmuLine = "Zentrox Emulator Archive DOESN'T FOUND!!!\r\n";
const std::string kBiosLine = "Zentrox Bios Archive DOESN'T FOUND!!!\r\n";
const std::string kRomsLine = "ROMs folders DOESN'T EXIST!!!\r\n";
const std::string kSnapLine = "SnapShot folders DOESN'T EXIST!!!\r\n";
const std::string kThumbLine = "Thumbs folders DOESN'T EXIST!!!\r\n";

// The default two bytes are enough where the path checks want no more than a file of that name. A
// failed ASSERT leaves this helper alone, so the calling test runs on after the failure is
// recorded.
void WriteFile(const std::string& path, const std::string& data = "PK") {
  zt::platform::Error error;
  ASSERT_TRUE(pf::WriteWholeFile(path, data, &error)) << error.message;
}

std::string Text(QLineEdit* edit) {
  return edit->text().toStdString();
}

// The field loses the focus to another control, as by Tab.
void LeaveField(QLineEdit* edit, Qt::FocusReason reason = Qt::TabFocusReason) {
  // The event goes straight to the field, so neither real focus nor a visible window is needed,
  // and the field's handlers have finished when sendEvent returns. The reason matters: a loss of
  // window activation is expected to be ignored.
  QFocusEvent out(QEvent::FocusOut, reason);
  QCoreApplication::sendEvent(edit, &out);
}

// Path reports are told from other messages, such as "No Archives Found!", by their leading
// "\r\n". With start position 0, rfind tests the beginning of the text and nothing further in.
std::vector<std::string> Reports(const RecordingDialogs& d) {
  std::vector<std::string> out;
  for (const std::string& t : d.Texts("message"))
    if (t.rfind("\r\n", 0) == 0) out.push_back(t);
  return out;
}

// Gives a test an empty settings store and a set of paths under one temporary folder. SetUp names
// the paths without creating what they point to, so a test that skips PresetValidPaths starts with
// all five checks failing. Settings have to be preset before the windows are created, since the
// fields and path globals are filled from them at that point.
class SetupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    // Settings left by an earlier test would otherwise decide whether the start-up report appears.
    // The result is ignored because the file may not exist yet.
    std::remove(pf::HivePath().c_str());
    base = TempPath("setup");
    emu = base + "/zentrox.zip";
    bios = base + "/neogeo.zip";
    roms = base + "/roms/";
    snaps = base + "/snaps/";
    thumbs = base + "/thumbs/";
  }
  // Stores five valid paths, so that start-up shows nothing.
  void PresetValidPaths() {
    WriteFile(emu);
    WriteFile(bios);
    for (const std::string& d : {roms, snaps, thumbs}) ASSERT_TRUE(pf::CreateDirs(d));
    // One archive keeps the ROM folder from being empty; reading the list from a folder without
    // archives brings up the "No Archives Found!" message.
    WriteFile(roms + "game.zip");
    PresetSetting("ZTzip", emu);
    PresetSetting("BiosZip", bios);
    PresetSetting("RomDir", roms);
    PresetSetting("SnapShotDir", snaps);
    PresetSetting("ThumbDir", thumbs);
  }
  // The ROM folder must exist already. The number is padded to two digits so that names sort in
  // numeric order up to 99: game02.zip comes before game10.zip, and game00.zip is the first title.
  void AddRoms(int count) {
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "game%02d.zip", i);
      WriteFile(roms + name);
    }
  }
  std::string base, emu, bios, roms, snaps, thumbs;
};

TEST(TrailingSeparatorRule, AppendsUnlessTheLastOfSeveralCharactersIsOne) {
  struct Case { const char* in; const char* out; };
  // Texts of length 0 or 1 get a separator whatever they hold, which is why "/" becomes "//". From
  // two characters on, one is added when the last character is not a separator, so "//" stays as
  // it is.
  const Case cases[] = {{"", "/"}, {"/", "//"}, {"/games", "/games/"}, {"/games/", "/games/"},
                        {"a", "a/"}, {"//", "//"}, {"/x/y//", "/x/y//"}};
  for (const Case& c : cases) EXPECT_EQ(WithTrailingSeparator(c.in), c.out) << "'" << c.in << "'";
}

// The separator stays in the result, and a name without one gives an empty folder. The open
// dialogs take their initial folder from this rule, as the test of the two archive buttons shows.
TEST(FolderPartOfAFile, UpToTheLastSeparator) {
  EXPECT_EQ(FolderPart("/a/b/zentrox.zip"), "/a/b/");
  EXPECT_EQ(FolderPart("/opt/zentrox/"), "/opt/zentrox/");
  EXPECT_EQ(FolderPart("zentrox.zip"), "");
  EXPECT_EQ(FolderPart(""), "");
}

TEST_F(SetupWindow, FirstStartReportsAllFiveThenShowsItselfModallyBeforeTheMainWindow) {
  // With false the windows wait for Create(), which leaves time to install the dialog handler. The
  // modal display happens inside Create(), so a handler set afterwards would be too late.
  ProgramWindows windows(false);
  RecordingDialogs& d = *windows.dialogs;
  // The flags start at the opposite of the expected values, so the test fails if the handler is
  // not run for the setup dialog.
  bool shownInDialog = false, mainVisible = true, laterWindowsExist = true;
  size_t boxesBefore = 0;
  std::string caption;
  QSize size;
  d.onDialog = [&](QDialog& dialog) {
    if (dialog.objectName() != TF_Setup::kStartupDialogName) return int(QDialog::Rejected);
    // This state exists just while the dialog runs, so it is captured here and checked later. The
    // recording provider need not put the dialog on screen, hence isVisibleTo, which tells whether
    // the window would show once its parent does.
    shownInDialog = F_Setup->parentWidget() == &dialog && F_Setup->isVisibleTo(&dialog);
    mainVisible = F_ZTMAN->isVisible();
    // Null pointers here mean that these windows are created after the setup display. Code
    // reachable from the setup window at start-up must therefore not use them.
    laterWindowsExist = F_PIC_SEL != nullptr || F_Skin != nullptr;
    // The count taken now separates boxes shown before the modal display from later ones, so the
    // report can be found at index boxesBefore - 1.
    boxesBefore = d.boxes.size();
    caption = dialog.windowTitle().toStdString();
    size = dialog.size();
    return int(QDialog::Rejected);  // closed with the close box
  };
  windows.Create();

  ASSERT_TRUE(shownInDialog);
  EXPECT_FALSE(mainVisible);
  EXPECT_FALSE(laterWindowsExist);
  EXPECT_EQ(caption, "Setup");
  EXPECT_EQ(size, QSize(405, 194));
  // The report is the last box before the modal display.
  ASSERT_GE(boxesBefore, 1u);
  const ShownBox& report = d.boxes[boxesBefore - 1];
  EXPECT_EQ(report.caption, "Zentrox Manager");
  EXPECT_EQ(report.text, "\r\n" + kEmuLine + kBiosLine + kRomsLine + kSnapLine + kThumbLine);
  // Afterwards the window is a window of its own again, hidden.
  EXPECT_TRUE(F_Setup->isWindow());
  EXPECT_EQ(F_Setup->parentWidget(), nullptr);
  EXPECT_FALSE(F_Setup->isVisible());
  EXPECT_EQ(F_Setup->StartupDialog(), nullptr);
  EXPECT_EQ(F_Setup->Caption(), "Setup");
  // The fields show what the settings gave: the program's folder twice, empty folders.
  EXPECT_EQ(Text(F_Setup->E_FNE), GetExeDir());
  EXPECT_EQ(Text(F_Setup->E_FNB), GetExeDir());
  EXPECT_EQ(Text(F_Setup->E_SRF), "");
  EXPECT_EQ(Text(F_Setup->E_SSF), "");
  EXPECT_EQ(Text(F_Setup->E_STF), "");
  EXPECT_EQ(Text(F_Setup->E_FND), "");
}

TEST_F(SetupWindow, ValidPathsShowNeitherReportNorWindow) {
  PresetValidPaths();
  ProgramWindows windows(false);
  int dialogsRun = 0;
  // Counts dialogs of any name, so an unexpected one fails the test as well as the setup dialog
  // itself.
  windows.dialogs->onDialog = [&](QDialog&) {
    ++dialogsRun;
    return int(QDialog::Rejected);
  };
  windows.Create();
  EXPECT_EQ(dialogsRun, 0);
  EXPECT_TRUE(Reports(*windows.dialogs).empty());
  EXPECT_EQ(TF_Setup::PathReport(), "");
  EXPECT_FALSE(F_Setup->isVisible());
  EXPECT_EQ(Text(F_Setup->E_SRF), roms);
}

TEST_F(SetupWindow, EachCheckAddsItsLine) {
  PresetValidPaths();
  ProgramWindows windows;
  const std::string folder = base;  // a folder is no archive
  const std::string missing = base + "/missing";
  const std::string file = emu;     // a file is no folder
  struct Case {
    std::string* global;
    std::string value;
    std::string line;
  };
  // Each case points at the program's own global, because PathReport reads the globals and not the
  // fields. The value is put back after each case, so exactly one check fails at a time and the
  // expected report is a single line.
  const Case cases[] = {
      {&ZTzip, folder, kEmuLine},  {&ZTzip, "", kEmuLine},          {&ZTzip, missing, kEmuLine},
      {&BiosZip, folder, kBiosLine}, {&BiosZip, "", kBiosLine},
      {&RomDir, file, kRomsLine},  {&RomDir, "", kRomsLine},        {&RomDir, missing, kRomsLine},
      {&SnapShotDir, "", kSnapLine}, {&SnapShotDir, file, kSnapLine},
      {&ThumbDir, "", kThumbLine}, {&ThumbDir, missing + "/", kThumbLine},
  };
  for (const Case& c : cases) {
    const std::string keep = *c.global;
    *c.global = c.value;
    EXPECT_EQ(TF_Setup::PathReport(), "\r\n" + c.line) << "'" << c.value << "'";
    *c.global = keep;
  }
  // Case of letters does not matter, as on the original file system.
  ZTzip = base + "/ZENTROX.ZIP";
  EXPECT_EQ(TF_Setup::PathReport(), "");
  // Several failures come in the order of the checks.
  BiosZip = "";
  // ZTzip still holds the upper-case name, which passes, so the two lines of the emptied paths are
  // all that is expected, BIOS before thumbnails.
  ThumbDir = "";
  EXPECT_EQ(TF_Setup::PathReport(), "\r\n" + kBiosLine + kThumbLine);
}

TEST_F(SetupWindow, TheModalDisplayEndsWithOk) {
  ProgramWindows windows(false);
  bool accepted = false;
  windows.dialogs->onDialog = [&](QDialog& dialog) {
    if (dialog.objectName() != TF_Setup::kStartupDialogName) return int(QDialog::Rejected);
    // The window the user first sees already has its gradient.
    EXPECT_EQ(F_Setup->MainImg->Picture().Width(), 405);
    // The user fills the five fields and presses OK.
    ZTzip = emu;
    // The globals are set directly since OK works from them for the five paths; the text of these
    // fields is taken over when a field is left. The DAT field differs, being read by OK itself.
    BiosZip = bios;
    RomDir = roms;
    SnapShotDir = snaps;
    ThumbDir = thumbs;
    // Both archives must exist before the click, because OK runs the path checks again and would
    // report them. The three folders are left out on purpose: OK has to create them before it
    // checks.
    WriteFile(emu);
    WriteFile(bios);
    F_Setup->B_CLOSE->click();
    // click() runs the handler to its end, so the dialog's result is already set here. It is
    // returned to stand for what a real modal run would give back.
    accepted = dialog.result() == QDialog::Accepted;
    return dialog.result();
  };
  windows.Create();
  EXPECT_TRUE(accepted);
  // OK created the three folders; its own check found nothing to report.
  EXPECT_TRUE(pf::DirExists(roms));
  EXPECT_TRUE(pf::DirExists(snaps));
  EXPECT_TRUE(pf::DirExists(thumbs));
  EXPECT_EQ(Reports(*windows.dialogs).size(), 1u);  // the start-up report only
  EXPECT_TRUE(F_Setup->isWindow());
  EXPECT_FALSE(F_Setup->isVisible());
}

TEST_F(SetupWindow, GradientCoversTheWindow) {
  ProgramWindows windows;
  fw::TImage* img = F_Setup->MainImg;
  EXPECT_EQ(img->geometry(), QRect(0, 0, 405, 194));
  EXPECT_EQ(F_Setup->width(), 405);
  EXPECT_EQ(F_Setup->height(), 194);
  ASSERT_EQ(img->Picture().Width(), 405);
  ASSERT_EQ(img->Picture().Height(), 194);
  const QImage pixels = img->Picture().DisplayImage();
  // Source column 255 x / 405, row 180 y / 194 (nearest sample, so within 1).
  struct Probe { int x, y; };
  // The four corners, the middle and one point off both diagonals. A gradient with swapped axes or
  // reversed colours fails at one of them at least.
  for (const Probe p : {Probe{0, 0}, Probe{404, 0}, Probe{0, 193}, Probe{404, 193}, Probe{202, 97}, Probe{100, 30}}) {
    const QColor c = pixels.pixelColor(p.x, p.y);
    // Integer division gives the expected source pixel. For (202, 97), sx is 51510 / 405 = 127 and
    // sy is 17460 / 194 = 90, so red is about 127, blue about 128 and green about 90. At the far
    // corner (404, 193) the values are 254 and 179.
    const int sx = p.x * 255 / 405, sy = p.y * 180 / 194;
    EXPECT_NEAR(c.red(), sx, 1) << p.x << "," << p.y;
    EXPECT_NEAR(c.blue(), 255 - sx, 1) << p.x << "," << p.y;
    EXPECT_NEAR(c.green(), sy, 1) << p.x << "," << p.y;
  }
  // The gradient lies under every other control.
  EXPECT_EQ(F_Setup->childAt(10, 12), F_Setup->L_1);
}

TEST_F(SetupWindow, ControlsOfTheForm) {
  ProgramWindows windows;
  struct Row { QLabel* label; const char* text; int top; QLineEdit* edit; QPushButton* button; };
  const Row rows[] = {{F_Setup->L_1, "Emulator", 9, F_Setup->E_FNE, F_Setup->B_FNE},
                      {F_Setup->L_2, "NG Bios", 35, F_Setup->E_FNB, F_Setup->B_FNB},
                      {F_Setup->L_3, "ROMs", 61, F_Setup->E_SRF, F_Setup->B_SRF},
                      {F_Setup->L_4, "SnapShot", 87, F_Setup->E_SSF, F_Setup->B_SSF},
                      {F_Setup->L_5, "Thumbs", 113, F_Setup->E_STF, F_Setup->B_STF},
                      {F_Setup->L_6, "DAT File", 139, F_Setup->E_FND, F_Setup->B_FND}};
  // The loop walks the Tab order while it checks each row: a field must follow the previous row's
  // button, and its own button must follow the field. After the sixth row the chain has to reach
  // the clear button and then OK.
  QWidget* expectNext = F_Setup->E_FNE;
  for (const Row& r : rows) {
    EXPECT_EQ(r.label->text().toStdString(), r.text);
    EXPECT_EQ(r.label->pos(), QPoint(7, r.top));
    EXPECT_LT(r.label->geometry().right(), r.edit->x()) << r.text << ": the label runs under its field";
    EXPECT_TRUE(r.label->font().bold());
    EXPECT_EQ(r.label->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    // Rows are 26 pixels apart. A field covers columns 72 to 377 and its button starts at 377, one
    // pixel lower and two pixels less high, so the two share one column.
    EXPECT_EQ(r.edit->geometry(), QRect(72, r.top, 306, 21));
    EXPECT_EQ(r.button->geometry(), QRect(377, r.top + 1, 20, 19));
    EXPECT_EQ(r.button->text(), "...");
    EXPECT_EQ(r.edit, expectNext);
    EXPECT_EQ(r.edit->nextInFocusChain(), r.button);
    expectNext = r.button->nextInFocusChain();
  }
  EXPECT_EQ(expectNext, F_Setup->B_CD);
  EXPECT_EQ(F_Setup->B_CD->nextInFocusChain(), F_Setup->B_CLOSE);
  EXPECT_EQ(F_Setup->B_CD->geometry(), QRect(7, 169, 189, 20));
  EXPECT_EQ(F_Setup->B_CLOSE->geometry(), QRect(208, 169, 189, 20));
  EXPECT_EQ(F_Setup->B_CD->text(), "&Clear Zentrox Data");
  EXPECT_EQ(F_Setup->B_CLOSE->text(), "&OK");
  EXPECT_EQ(F_Setup->Color(), QColor(Qt::black));
  EXPECT_EQ(F_Setup->BF->Flags(), (TBrowseInfoFlagSet{bfFileSysDirsOnly, bfStatusText}));
  EXPECT_FALSE(F_Setup->BF->ShowPathInStatusArea());
  EXPECT_FALSE(F_Setup->BF->SyncCustomButton());
  EXPECT_FALSE(F_Setup->BF->CustomButtonVisible());
}

TEST_F(SetupWindow, LeavingTheFolderFieldsAppliesTheTrailingSeparator) {
  ProgramWindows windows;
  struct Case { QLineEdit* edit; std::string* global; const char* typed; const char* result; };
  // The order counts: the last case leaves ThumbDir at "rel/", which the check at the end of the
  // test relies on. An empty text stays empty here although WithTrailingSeparator would turn it
  // into "/", so the field treats that case before applying the rule.
  const Case cases[] = {
      {F_Setup->E_SSF, &SnapShotDir, "", ""},       {F_Setup->E_SSF, &SnapShotDir, "/", "//"},
      {F_Setup->E_STF, &ThumbDir, "", ""},
      {F_Setup->E_SSF, &SnapShotDir, "/shots", "/shots/"}, {F_Setup->E_STF, &ThumbDir, "/thumbs/", "/thumbs/"},
      {F_Setup->E_STF, &ThumbDir, "rel", "rel/"},
  };
  for (const Case& c : cases) {
    // setText alone does not move the typed text into the global; leaving the field does, and it
    // writes the result back into the field too.
    c.edit->setText(c.typed);
    LeaveField(c.edit);
    EXPECT_EQ(*c.global, c.result) << c.typed;
    EXPECT_EQ(Text(c.edit), c.result) << c.typed;
  }
  // An emptied field is no folder (never the root "/"), and fails its check.
  F_Setup->E_SSF->setText("");
  LeaveField(F_Setup->E_SSF);
  EXPECT_NE(TF_Setup::PathReport().find(kSnapLine), std::string::npos);

  // The archive fields take the text as typed, unchecked.
  F_Setup->E_FNE->setText("/no/such/emu.zip");
  LeaveField(F_Setup->E_FNE);
  EXPECT_EQ(ZTzip, "/no/such/emu.zip");
  F_Setup->E_FNB->setText("bios");
  LeaveField(F_Setup->E_FNB);
  EXPECT_EQ(BiosZip, "bios");

  // The window losing activation is no move to another control.
  F_Setup->E_STF->setText("/elsewhere");
  LeaveField(F_Setup->E_STF, Qt::ActiveWindowFocusReason);
  // Still the value from the last table case, which shows that "/elsewhere" was not taken over.
  EXPECT_EQ(ThumbDir, "rel/");
}

TEST_F(SetupWindow, LeavingTheRomFieldReadsTheListFromTheTypedFolder) {
  ProgramWindows windows;
  pf::CreateDirs(roms);
  AddRoms(3);
  // No valid paths were preset, so start-up has already recorded boxes that would disturb the
  // counts below.
  windows.dialogs->Clear();
  // Typed without the trailing separator, so that the hint of the first title can show which form
  // of the path the list was read with.
  const std::string typed = base + "/roms";
  F_Setup->E_SRF->setText(QString::fromStdString(typed));
  LeaveField(F_Setup->E_SRF);
  EXPECT_EQ(F_ZTMAN->L_T->text(), "3 Roms");
  EXPECT_EQ(TitleLabels[0]->Hint(), typed + "/game00.zip");  // read before the separator was added
  // The separator comes after the reading. If the reading fails, this step is not reached, as the
  // test with the missing folder shows.
  EXPECT_EQ(RomDir, typed + "/");
  EXPECT_EQ(Text(F_Setup->E_SRF), typed + "/");

  // An empty folder: the main window's message, each time the field is left.
  const std::string empty = base + "/empty";
  pf::CreateDirs(empty);
  F_Setup->E_SRF->setText(QString::fromStdString(empty));
  LeaveField(F_Setup->E_SRF);
  LeaveField(F_Setup->E_SRF);
  const auto texts = windows.dialogs->Texts("message");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "No Archives Found!"), 2);
  EXPECT_EQ(RomDir, empty + "/");
  EXPECT_EQ(Text(F_Setup->E_SRF), empty + "/");
}

TEST_F(SetupWindow, AMissingRomFolderStopsTheFieldUpdate) {
  ProgramWindows windows;
  windows.dialogs->Clear();
  const std::string missing = base + "/nothing-here";
  F_Setup->E_SRF->setText(QString::fromStdString(missing));
  LeaveField(F_Setup->E_SRF);
  EXPECT_EQ(windows.dialogs->Texts("error").size(), 1u);
  // The typed text reaches the global first, then the list is read, and the failure ends the
  // handler before the separator is added to global and field.
  EXPECT_EQ(RomDir, missing);  // without the separator
  EXPECT_EQ(Text(F_Setup->E_SRF), missing);
}

TEST_F(SetupWindow, FindEmuAndFindBiosUseTheOpenDialog) {
  ProgramWindows windows;
  RecordingDialogs& d = *windows.dialogs;
  // Nothing has to exist at this path, because the initial folder is cut from the text alone:
  // "/opt/zentrox/old.zip" gives "/opt/zentrox/".
  ZTzip = "/opt/zentrox/old.zip";
  d.onOpen = [&](const fw::FileDialogOptions&) { return std::optional<std::string>(emu); };
  F_Setup->B_FNE->click();
  ASSERT_EQ(d.openRequests.size(), 1u);
  EXPECT_EQ(d.openRequests[0].initialDir, "/opt/zentrox/");
  EXPECT_EQ(d.openRequests[0].filter, "Zentrox Archive|*.zip");
  // No file was written at this path, so the button takes the chosen name over without checking
  // it. A missing archive is left to the path report.
  EXPECT_EQ(ZTzip, emu);
  EXPECT_EQ(Text(F_Setup->E_FNE), emu);

  BiosZip = "neogeo.zip";  // no folder part: empty initial folder
  d.onOpen = [&](const fw::FileDialogOptions&) { return std::optional<std::string>(bios); };
  F_Setup->B_FNB->click();
  ASSERT_EQ(d.openRequests.size(), 2u);
  EXPECT_EQ(d.openRequests[1].initialDir, "");
  EXPECT_EQ(d.openRequests[1].filter, "Bios Archive|*.zip");
  EXPECT_EQ(BiosZip, bios);
  EXPECT_EQ(Text(F_Setup->E_FNB), bios);

  // Cancelling changes nothing.
  d.onOpen = nullptr;
  F_Setup->B_FNB->click();
  EXPECT_EQ(BiosZip, bios);
  EXPECT_EQ(Text(F_Setup->E_FNB), bios);
}

TEST_F(SetupWindow, FolderButtonsBrowseFromTheCurrentFolder) {
  PresetValidPaths();
  ProgramWindows windows;
  RecordingDialogs& d = *windows.dialogs;
  const std::string other = base + "/other";
  pf::CreateDirs(other);
  WriteFile(other + "/a.zip");
  WriteFile(other + "/b.zip");
  std::string startedAt;
  std::string choose;
  d.onDialog = [&](QDialog& dialog) {
    // The cast to a reference throws if some other kind of dialog comes up, so a wrong dialog
    // cannot pass as a folder choice. An empty `choose` stands for cancelling.
    auto& file = dynamic_cast<QFileDialog&>(dialog);
    startedAt = file.directory().absolutePath().toStdString();
    if (choose.empty()) return int(QDialog::Rejected);
    // Accepting a folder dialog with no entry selected yields the folder it stands in, so moving
    // there first amounts to choosing it.
    file.setDirectory(QString::fromStdString(choose));
    dialog.accept();
    return dialog.result();
  };

  // Cancelled: nothing changes.
  F_Setup->B_SRF->click();
  EXPECT_EQ(startedAt, base + "/roms");
  EXPECT_EQ(RomDir, roms);

  choose = other;
  F_Setup->B_SRF->click();
  EXPECT_EQ(RomDir, other + "/");
  EXPECT_EQ(Text(F_Setup->E_SRF), other + "/");
  EXPECT_EQ(F_ZTMAN->L_T->text(), "2 Roms");  // the list was read again

  F_Setup->B_SSF->click();
  EXPECT_EQ(startedAt, base + "/snaps");
  EXPECT_EQ(SnapShotDir, other + "/");
  EXPECT_EQ(Text(F_Setup->E_SSF), other + "/");

  // Typing "/" into a field gives "//", since the separator rule adds to a single character.
  // Browsing must not go that way for the root.
  choose = "/";
  F_Setup->B_STF->click();
  EXPECT_EQ(startedAt, base + "/thumbs");
  EXPECT_EQ(ThumbDir, "/");  // the root keeps its one separator
  EXPECT_EQ(Text(F_Setup->E_STF), "/");
}

TEST_F(SetupWindow, OkCreatesTheFoldersWithTheirParents) {
  PresetValidPaths();
  ProgramWindows windows;
  F_Setup->show();
  windows.dialogs->Clear();
  // One path ends in a separator and the other does not, and both lack more than one level, so the
  // creation has to handle both spellings and work from the top down.
  ThumbDir = base + "/a/b/";
  SnapShotDir = base + "/s1/s2/s3";
  F_Setup->B_CLOSE->click();
  EXPECT_TRUE(pf::DirExists(base + "/a"));
  EXPECT_TRUE(pf::DirExists(base + "/a/b"));
  EXPECT_TRUE(pf::DirExists(base + "/s1/s2/s3"));
  EXPECT_TRUE(windows.dialogs->boxes.empty());  // nothing to report for the thumbnails
  EXPECT_FALSE(F_Setup->isVisible());
}

TEST_F(SetupWindow, OkReportsFailedChecksAndStillCloses) {
  PresetValidPaths();
  ProgramWindows windows;
  F_Setup->show();
  windows.dialogs->Clear();
  // Changed after start-up, so that the report can come from OK's own check and not from the one
  // made when the windows were created.
  ZTzip = base + "/gone.zip";
  F_Setup->B_CLOSE->click();
  EXPECT_EQ(windows.dialogs->Texts("message"), std::vector<std::string>{"\r\n" + kEmuLine});
  EXPECT_FALSE(F_Setup->isVisible());
}

TEST_F(SetupWindow, OkWithEmptiedSnapShotAndThumbFieldsReportsThemMissingAndCloses) {
  PresetValidPaths();
  ProgramWindows windows;
  F_Setup->show();
  windows.dialogs->Clear();
  for (QLineEdit* edit : {F_Setup->E_SSF, F_Setup->E_STF}) {
    edit->setText("");
    LeaveField(edit);
  }
  F_Setup->B_CLOSE->click();
  // Empty snapshot and thumbnail folders are passed over by OK's folder creation, although
  // ForceDirectories throws for an empty path. They show up in the path report instead. An empty
  // ROM folder is treated differently and ends OK with an error.
  EXPECT_TRUE(windows.dialogs->Texts("error").empty());
  EXPECT_EQ(Reports(*windows.dialogs), std::vector<std::string>{"\r\n" + kSnapLine + kThumbLine});
  EXPECT_EQ(SnapShotDir, "");
  EXPECT_EQ(ThumbDir, "");
  EXPECT_EQ(Text(F_Setup->E_SSF), "");
  EXPECT_FALSE(F_Setup->isVisible());
}

TEST_F(SetupWindow, OkWithAnEmptyOrBareFolderFailsNamingItAndKeepsTheWindowOpen) {
  // Begins with the quote that closes the folder name, so each case can join its own beginning and
  // this shared ending.
  const std::string noFullPath = "\": it is no full path (it begins with no \"/\").";
  struct Case { std::string romDir, error; };
  for (const Case& c : {Case{"", "Unable to create directory: the ROMs folder is empty."},
                        Case{"bare-name", "Unable to create directory \"bare-name" + noFullPath},
                        Case{"bare/deeper/", "Unable to create directory \"bare/deeper/" + noFullPath}}) {
    const std::string& bad = c.romDir;
    PresetValidPaths();
    // The list must be longer than the window shows, or OK could not scroll it and an unchanged
    // CurRom would prove nothing.
    AddRoms(20);
    ProgramWindows windows;
    ASSERT_EQ(CurRom, 0);
    F_Setup->show();
    windows.dialogs->Clear();
    // Set after the windows exist, so start-up runs with valid paths and the error can come from
    // OK alone.
    RomDir = bad;
    F_Setup->B_CLOSE->click();
    // The failed creation ends OK at once. What would follow is checked as not done: the path
    // report, the scrolling of the list and the closing of the window.
    EXPECT_EQ(windows.dialogs->Texts("error"), std::vector<std::string>{c.error}) << bad;
    EXPECT_TRUE(Reports(*windows.dialogs).empty()) << bad;
    EXPECT_EQ(CurRom, 0) << bad;  // no scrolling
    EXPECT_TRUE(F_Setup->isVisible()) << bad;
    EXPECT_FALSE(pf::DirExists("bare-name"));
    F_Setup->hide();
  }
}

// A folder of one or two characters (with or without its trailing '/') is
// left alone: no error, no folder made, and OK goes on to close the window.
TEST_F(SetupWindow, OkWithAOneOrTwoCharacterFolderDoesNothingForIt) {
  // A null entry keeps the valid preset path, so a case changes just the folders it names.
  struct Case { const char* romDir; const char* snapDir; const char* thumbDir; };
  // The length is counted without a trailing separator: "xy/" has three characters but counts as
  // two and is left alone, while "bare-name" in the test above is long enough to fail.
  const Case cases[] = {{"a", nullptr, nullptr}, {"ab", nullptr, nullptr}, {"ab/", nullptr, nullptr},
                        {nullptr, "x/", nullptr}, {nullptr, nullptr, "xy/"}, {"q", "qr/", "r"}};
  for (const Case& c : cases) {
    PresetValidPaths();
    ProgramWindows windows;
    F_Setup->show();
    windows.dialogs->Clear();
    if (c.romDir) RomDir = c.romDir;
    if (c.snapDir) SnapShotDir = c.snapDir;
    if (c.thumbDir) ThumbDir = c.thumbDir;
    const std::string label = RomDir + " " + SnapShotDir + " " + ThumbDir;
    F_Setup->B_CLOSE->click();
    EXPECT_TRUE(windows.dialogs->Texts("error").empty()) << label;
    // One report box covers all failed folders. The last case has three of them and still gives
    // one box, with three lines.
    EXPECT_EQ(Reports(*windows.dialogs).size(), 1u) << label;  // the short folder does not exist
    EXPECT_FALSE(F_Setup->isVisible()) << label;
    // The names are relative, so a folder made by mistake would appear in the working directory of
    // the test run and not under the temporary folder.
    for (const char* name : {"a", "ab", "x", "xy", "q", "qr", "r"}) EXPECT_FALSE(pf::EntryExists(name)) << name;
  }
}

TEST(FolderCreationRule, EmptyAndBareNamesFailOthersPassQuietly) {
  const std::string base = TempPath("force");
  // The second argument names the folder in the error text, as in "the ROMs folder is empty" for
  // an empty path.
  EXPECT_THROW(ForceDirectories("", "Thumbs"), fw::Exception);
  EXPECT_THROW(ForceDirectories("nowhere-relative", "Thumbs"), fw::Exception);
  EXPECT_THROW(ForceDirectories("nowhere-relative/sub/", "Thumbs"), fw::Exception);
  EXPECT_NO_THROW(ForceDirectories("/", "Thumbs"));
  EXPECT_NO_THROW(ForceDirectories("//", "Thumbs"));
  for (const char* shortPath : {"a", "a/", "ab", "ab/"}) {
    EXPECT_NO_THROW(ForceDirectories(shortPath, "Thumbs")) << shortPath;
    EXPECT_FALSE(pf::EntryExists(shortPath)) << shortPath;
  }
  EXPECT_NO_THROW(ForceDirectories(base, "Thumbs"));
  ForceDirectories(base + "/x/y/z/", "Thumbs");
  EXPECT_TRUE(pf::DirExists(base + "/x/y/z"));
  // A folder the system refuses (here: below a file) passes without a report.
  zt::platform::Error error;
  // A regular file in place of the parent makes the creation fail for any user. Withdrawn write
  // permission would not stop a test run as root.
  ASSERT_TRUE(pf::WriteWholeFile(base + "/file", "", &error));
  EXPECT_NO_THROW(ForceDirectories(base + "/file/sub", "Thumbs"));
  EXPECT_FALSE(pf::DirExists(base + "/file/sub"));
}

TEST_F(SetupWindow, OkScrollsTheGameListDownOnce) {
  struct Case { int archives; int before; int after; };
  // The numbers fit a list with 13 visible titles. With 20 archives the position may go up to 7,
  // so one step leads from 0 to 1. With 13 there is nowhere to scroll. With 14 the highest
  // position is 1, which is already reached and stays.
  for (const Case c : {Case{20, 0, 1}, Case{13, 0, 0}, Case{14, 1, 1}}) {
    PresetValidPaths();
    std::remove((roms + "game.zip").c_str());
    // The rounds share one ROM folder. Without this, the 20 archives of the first round would
    // still be there in the second, and its count of 13 would be wrong.
    for (const auto& e : pf::FindFiles(roms, "*.zip", 0)) std::remove((roms + e.name).c_str());
    AddRoms(c.archives);
    PresetSetting("CurRom", std::to_string(c.before));
    ProgramWindows windows;
    // Makes sure that start-up accepted the stored position; otherwise the value after OK would
    // say nothing about a scroll.
    ASSERT_EQ(CurRom, c.before);
    F_Setup->show();
    F_Setup->B_CLOSE->click();
    EXPECT_EQ(CurRom, c.after) << c.archives;
    F_Setup->hide();
  }
}

const std::string kCleared =
    "Zentrox Data cleared: the emulator's init data is deleted, and its next run starts afresh.";

TEST_F(SetupWindow, ClearOnIgnoreDeletesTheInitDataAndSaysSoAbortAndRetryChangeNothing) {
  PresetValidPaths();
  PresetSetting("DATA", "scrambled-init-data");
  ProgramWindows windows;
  RecordingDialogs& d = *windows.dialogs;
  // What an earlier run left in the work folder would be stored again by the next launch.
  WriteFile(WorkDir + "/ZENINIT.DAT", "left by the emulator");
  // On these two answers a second box shows the number of the pressed button, and both the stored
  // data and the file in the work folder must stay.
  for (int answer : {fw::mrAbort, fw::mrRetry}) {
    d.Clear();
    d.answers = {answer};
    F_Setup->B_CD->click();
    ASSERT_EQ(d.boxes.size(), 2u);
    EXPECT_EQ(d.boxes[0].caption, "Zentrox Manager v1.0");
    EXPECT_EQ(d.boxes[0].text, "Do You Really Want To Delete ZENTrox Data?");
    EXPECT_EQ(d.boxes[1].caption, "Zentrox Manager");
    EXPECT_EQ(d.boxes[1].text, std::to_string(answer));
    EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "DATA", ""), "scrambled-init-data") << answer;
    EXPECT_TRUE(pf::EntryExists(WorkDir + "/ZENINIT.DAT")) << answer;
  }
  d.Clear();
  d.answers = {fw::mrIgnore};
  F_Setup->B_CD->click();
  EXPECT_EQ(d.Texts(), (std::vector<std::string>{"Do You Really Want To Delete ZENTrox Data?", kCleared}));
  // The default differs from the expected value, so this tells an emptied setting from a removed
  // one: clearing leaves the name in place with an empty text.
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "DATA", "<missing>"), "");
  EXPECT_FALSE(pf::EntryExists(WorkDir + "/ZENINIT.DAT"));
}

// With the real message boxes: the question lays out Abort, Retry, Ignore from
// left to right, and the pressed one's number is shown.
TEST_F(SetupWindow, ClearAsksWithAbortRetryIgnoreInThatOrder) {
  PresetValidPaths();
  ProgramWindows windows;
  struct Case { const char* press; std::string shown; };
  for (const Case& c : {Case{"Abort", "3"}, Case{"Retry", "4"}, Case{"Ignore", kCleared}}) {
    // Taking the recording provider out lets real message boxes appear. It is kept in this
    // variable and has to go back before the round ends, because the other tests' windows expect
    // it.
    std::unique_ptr<fw::DialogProvider> recording = fw::SetDialogProvider(nullptr);
    std::vector<std::string> order;
    std::string title, shown;
    int step = 0;
    QTimer timer;
    // The click on the clear button below does not return while a box is open. The timer fires
    // inside the box's own event loop and is what reads and answers the boxes.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A tick may come before a box is up or between the two boxes; it is skipped and the next
      // one tries again.
      if (!box || !box->isVisible()) return;
      if (step == 0) {
        QList<QAbstractButton*> buttons = box->buttons();
        // buttons() promises no visual order, so the buttons are sorted by their horizontal
        // position inside the box to get what the user sees from left to right.
        std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
          return a->mapTo(box, QPoint(0, 0)).x() < b->mapTo(box, QPoint(0, 0)).x();
        });
        for (QAbstractButton* b : buttons) order.push_back(b->text().remove('&').toStdString());
        title = box->windowTitle().toStdString();
        // The step moves on before the press, so that a later tick takes the next box for the
        // answer and does not press a button of the question again.
        ++step;
        for (QAbstractButton* b : buttons)
          if (b->text().remove('&') == c.press) b->click();
      } else if (step == 1) {
        shown = box->text().toStdString();
        ++step;
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer.start(10);
    // Returns once both boxes are closed, so title, order and text are complete when they are
    // compared.
    F_Setup->B_CD->click();
    timer.stop();
    fw::SetDialogProvider(std::move(recording));
    EXPECT_EQ(title, "Zentrox Manager v1.0");
    EXPECT_EQ(order, (std::vector<std::string>{"Abort", "Retry", "Ignore"}));
    EXPECT_EQ(shown, c.shown) << c.press;
  }
}

TEST_F(SetupWindow, EnterPressesTheFocusedButtonOnly) {
  PresetValidPaths();
  ProgramWindows windows;
  F_Setup->show();
  windows.dialogs->Clear();
  F_Setup->B_CD->setFocus();
  QTest::keyClick(F_Setup->B_CD, Qt::Key_Return);
  EXPECT_EQ(windows.dialogs->boxes.size(), 2u);  // the question and its answer
  windows.dialogs->Clear();
  F_Setup->E_STF->setFocus();
  QTest::keyClick(F_Setup->E_STF, Qt::Key_Return);
  // Return in a text field must not reach OK or the clear button: no box comes up and the window
  // stays open.
  EXPECT_TRUE(windows.dialogs->boxes.empty());
  EXPECT_TRUE(F_Setup->isVisible());
  F_Setup->hide();
}

// Esc on a side window does what its close button does; the main window keeps its own keys.
TEST_F(SetupWindow, EscClosesTheSetupViewerThumbnailAndSkinWindowsAsTheirCloseButtonsDo) {
  PresetValidPaths();
  ProgramWindows windows;
  F_ZTMAN->show();
  const std::string missing = base + "/made-by-ok/";
  F_Setup->show();
  // OK would create this folder. Its absence after Esc is the proof that the window was closed
  // without running OK.
  SnapShotDir = missing;
  QTest::keyClick(F_Setup->E_SSF, Qt::Key_Escape);
  EXPECT_FALSE(F_Setup->isVisible());
  EXPECT_FALSE(pf::DirExists(missing)) << "none of OK's steps";
  SnapShotDir = snaps;

  for (fw::TForm* form : std::initializer_list<fw::TForm*>{F_PIC, F_Skin}) {
    form->show();
    // The key goes to the child that has the focus, if there is one, so the form has to catch Esc
    // on its way up from a control as well.
    QWidget* target = form->focusWidget() ? form->focusWidget() : form;
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
  }

  // The thumbnail window is modal: Esc ends its display.
  bool closedByEsc = false;
  // ShowModal blocks until the window closes, so the key press is queued first and is delivered by
  // the event loop that ShowModal runs.
  QTimer::singleShot(0, [&] {
    QTest::keyClick(F_PIC_SEL, Qt::Key_Escape);
    closedByEsc = !F_PIC_SEL->isVisible();
    F_PIC_SEL->hide();  // ends the display even when Esc did not
  });
  F_PIC_SEL->ShowModal();
  EXPECT_TRUE(closedByEsc);

  QTest::keyClick(F_ZTMAN, Qt::Key_Escape);
  EXPECT_TRUE(F_ZTMAN->isVisible());
  F_ZTMAN->hide();
}

TEST_F(SetupWindow, EscEndsTheStartupDisplayAsItsCloseButtonDoes) {
  ProgramWindows windows(false);
  int result = -1;
  windows.dialogs->onDialog = [&](QDialog& dialog) {
    if (dialog.objectName() != TF_Setup::kStartupDialogName) return int(QDialog::Rejected);
    // Here the dialog is really shown, so that the key press reaches a visible field. The result
    // is read right after it, and Rejected tells Esc from OK, which would give Accepted.
    dialog.show();
    QTest::keyClick(F_Setup->E_SRF, Qt::Key_Escape);
    result = dialog.result();
    return dialog.result();
  };
  windows.Create();
  EXPECT_EQ(result, int(QDialog::Rejected));
  EXPECT_FALSE(pf::DirExists(roms)) << "none of OK's steps";
  EXPECT_TRUE(F_Setup->isWindow());
  EXPECT_FALSE(F_Setup->isVisible());
}

TEST_F(SetupWindow, LaterShowingsAreCentredAndNotModal) {
  PresetValidPaths();
  ProgramWindows windows;
  F_ZTMAN->ShowSetup(F_ZTMAN);
  EXPECT_TRUE(F_Setup->isVisible());
  EXPECT_FALSE(F_Setup->isModal());
  const QSize screen = fw::ScreenSize();
  // The outer size includes the window frame, so the frame and not just its content is centred.
  // The integer division must be the same as in the program, or an odd difference would be off by
  // one.
  EXPECT_EQ(F_Setup->Left(), (screen.width() - F_Setup->OuterWidth()) / 2);
  EXPECT_EQ(F_Setup->Top(), (screen.height() - F_Setup->OuterHeight()) / 2);
  F_Setup->hide();
}

} // namespace

namespace {

TEST_F(SetupWindow, TheEmulatorFieldTellsWhichDosExtenderALaunchWrites) {
  PresetValidPaths();
  ProgramWindows windows;
  const std::string config = pf::ConfigDir();
  // The tip as it reads: its path is escaped, never taken as markup.
  auto note = [] {
    // Rendering the tip as a document and reading it back as plain text turns escaped characters
    // in the path back into themselves, so the comparison is with the real path.
    QTextDocument shown;
    shown.setHtml(F_Setup->E_FNE->toolTip());
    return shown.toPlainText().toStdString();
  };
  EXPECT_EQ(note(), "DOS extender: the built-in stand-in; put the real DOS4GW.EXE into " + config + "/ to use it");
  EXPECT_EQ(F_Setup->L_1->toolTip(), F_Setup->E_FNE->toolTip());

  ASSERT_TRUE(pf::CreateDirs(config));
  // Upper and lower case are mixed on purpose: the file must be found whatever its spelling, and
  // the tip must show the name as it is on disk.
  WriteFile(config + "/Dos4gw.exe", "MZ");
  F_Setup->E_FNE->setText(QString::fromStdString(emu));
  // Leaving the field has the tip worked out again for the archive named in it.
  LeaveField(F_Setup->E_FNE);
  EXPECT_EQ(note(), "DOS extender: " + config + "/Dos4gw.exe");

  // An emulator archive with its own extender: that one is used.
  const std::string stage = base + "/stage";
  ASSERT_TRUE(pf::CreateDirs(stage + "/bin"));
  WriteFile(stage + "/bin/DOS4GW.EXE", "MZ");
  const std::string withExtender = base + "/with-extender.zip";
  // Building the archive needs sh and zip on the machine, and a non-zero exit code stops the test.
  // Changing into the stage folder first stores the entry as bin/DOS4GW.EXE, so the extender has
  // to be found below a subfolder.
  ASSERT_EQ(QProcess::execute("sh", {"-c", QString::fromStdString("cd '" + stage + "' && zip -q '" + withExtender +
                                                                   "' bin/DOS4GW.EXE")}),
            0);
  F_Setup->E_FNE->setText(QString::fromStdString(withExtender));
  LeaveField(F_Setup->E_FNE);
  // Dos4gw.exe is still in the config folder at this point, so this also shows that the archive's
  // own extender comes first.
  EXPECT_EQ(note(), "DOS extender: DOS4GW.EXE from the emulator archive");
  // SetUp does not clear the config folder, so a file left there would change the tip for a later
  // run of this test.
  pf::DeleteFileNormal(config + "/Dos4gw.exe");
}

} // namespace

namespace {

// A Logiqx DAT naming the test's two games.
std::string Dat(const std::string& first, const std::string& second) {
  // The descriptions go into the XML as they are, so callers must pass text without characters
  // such as "<" or "&". The game names match alpha.zip and beta.zip without their extension.
  return "<?xml version=\"1.0\"?>\n<datafile>\n"
         "  <game name=\"alpha\"><description>" + first + "</description></game>\n"
         "  <game name=\"beta\"><description>" + second + "</description></game>\n"
         "</datafile>\n";
}

// Empty slots are left out, so the result holds the titles in view, in slot order, whatever the
// number of slots.
std::vector<std::string> Captions() {
  std::vector<std::string> out;
  for (TKvbActiveLabel* slot : TitleLabels)
    if (!slot->Caption().empty()) out.push_back(slot->Caption());
  return out;
}

// The captions once the DAT's names (read on a worker) are in, or as they
// are when none come within seconds.
std::vector<std::string> CaptionsWhenRead(const std::vector<std::string>& expected) {
  // Waiting also handles events, which lets the worker's names reach the labels. The outcome is
  // ignored on purpose: on a timeout the caller's comparison fails and prints the captions as they
  // really are.
  QTest::qWaitFor([&] { return Captions() == expected; }, 10000);
  return Captions();
}

std::string StoredDat() {
  // The default text separates a setting that was never stored from one stored as empty, which is
  // what clearing the field leaves behind.
  return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "DatFile", "<missing>");
}

// Comparing the whole settings file catches any write that changes it, not just one to the DAT
// entry.
std::string HiveBytes() {
  std::string bytes;
  EXPECT_TRUE(pf::ReadWholeFile(pf::HivePath(), bytes));
  return bytes;
}

// Extends the setup fixture to a ROM folder with exactly two games, so that a test can name the
// complete list of captions.
class SetupDat : public SetupWindow {
 protected:
  void SetUp() override {
    // Must come first, since it sets the paths that the following steps write to.
    SetupWindow::SetUp();
    PresetValidPaths();
    std::remove((roms + "game.zip").c_str());
    WriteFile(roms + "alpha.zip");
    WriteFile(roms + "beta.zip");
  }
  // Chooses `path` through the field's button.
  static void Choose(RecordingDialogs& d, const std::string& path) {
    // The handler holds its own copy of the path and is removed after the click. A later click on
    // a browse button therefore counts as cancelled unless a new choice is set.
    d.onOpen = [path](const fw::FileDialogOptions&) { return std::optional<std::string>(path); };
    F_Setup->B_FND->click();
    d.onOpen = nullptr;
  }
};

TEST_F(SetupDat, TheFieldShowsTheStoredFileAndBrowsesForDatOrXmlFiles) {
  const std::string dat = base + "/dats/names.dat";
  PresetSetting("DatFile", dat);
  ProgramWindows windows;
  RecordingDialogs& d = *windows.dialogs;
  F_Setup->show();
  EXPECT_EQ(Text(F_Setup->E_FND), dat);

  // From the named file's folder; a choice shows in the field only.
  const std::string other = base + "/other.xml";
  Choose(d, other);
  ASSERT_EQ(d.openRequests.size(), 1u);
  EXPECT_EQ(d.openRequests[0].initialDir, base + "/dats/");
  EXPECT_EQ(d.openRequests[0].filter, "DAT File|*.dat;*.xml");
  EXPECT_EQ(Text(F_Setup->E_FND), other);
  EXPECT_EQ(StoredDat(), dat) << "stored before OK";

  // Cancelling changes nothing; an empty field browses from the ROM folder.
  F_Setup->B_FND->click();
  EXPECT_EQ(Text(F_Setup->E_FND), other);
  F_Setup->E_FND->clear();
  F_Setup->B_FND->click();
  // The cancelled dialog was recorded as well, so the request made from the empty field is the
  // third one, at index 2.
  ASSERT_EQ(d.openRequests.size(), 3u);
  EXPECT_EQ(d.openRequests[2].initialDir, roms);

  // Esc drops the choice: the next showing has the stored file again.
  F_Setup->E_FND->setText("/elsewhere.dat");
  QTest::keyClick(F_Setup->E_FND, Qt::Key_Escape);
  EXPECT_FALSE(F_Setup->isVisible());
  EXPECT_EQ(StoredDat(), dat);
  // Showing the window fills the field from the stored setting again, which is what discards an
  // edit that was not confirmed.
  F_Setup->show();
  EXPECT_EQ(Text(F_Setup->E_FND), dat);
  F_Setup->hide();
}

TEST_F(SetupDat, OkStoresTheFileOnlyWhenItChanged) {
  { ProgramWindows windows; }
  // One full run of the windows comes first, so that whatever start-up and shutdown write is
  // already in the file. A difference found later then belongs to OK.
  const std::string untouched = HiveBytes();
  {
    // The block ends this set of windows before the next one is made, and before the settings file
    // is read for the comparison.
    ProgramWindows windows;
    F_Setup->show();
    F_Setup->B_CLOSE->click();
    EXPECT_EQ(StoredDat(), "<missing>");
  }
  EXPECT_EQ(HiveBytes(), untouched) << "OK with an empty field changed the settings file";

  // A stored name that is not UTF-8 comes back from its field unchanged: no change to store.
  PresetSetting("DatFile", base + "/\xe9t\xe9.dat");
  const std::string named = HiveBytes();
  {
    ProgramWindows windows;
    F_Setup->show();
    F_Setup->B_CLOSE->click();
  }
  // An ordinary conversion to QString and back would replace the byte E9 with the three bytes of
  // U+FFFD. The name would then look changed, and OK would store a damaged one.
  EXPECT_EQ(HiveBytes(), named);
  PresetSetting("DatFile", "");

  const std::string dat = base + "/names.dat";
  WriteFile(dat, Dat("Alpha", "Beta"));
  ProgramWindows windows;
  struct Step { std::string typed, stored; };
  // Each value is confirmed twice: the first time it is a change, the second time it is not, and
  // the stored text must be right after both. Emptying the field stores an empty text.
  for (const Step& s : {Step{dat, dat}, Step{dat, dat}, Step{"", ""}, Step{"", ""}}) {
    F_Setup->show();
    F_Setup->E_FND->setText(QString::fromStdString(s.typed));
    F_Setup->B_CLOSE->click();
    EXPECT_FALSE(F_Setup->isVisible());
    EXPECT_EQ(StoredDat(), s.stored) << "'" << s.typed << "'";
  }
}

TEST_F(SetupDat, ANamedFileThatDoesNotExistIsReportedNamingIt) {
  const std::string dat = base + "/names.dat";
  WriteFile(dat, Dat("Alpha", "Beta"));
  ProgramWindows windows;
  const std::string missing = base + "/gone.dat";
  const auto line = [](const std::string& name) { return "DAT file \"" + name + "\" DOESN'T EXIST!!!\r\n"; };
  struct Case { std::string setting, report; };
  const Case cases[] = {{"", ""},
                        {dat, ""},
                        {base + "/NAMES.DAT", ""},  // case of letters does not matter
                        {missing, "\r\n" + line(missing)},
                        {base, "\r\n" + line(base)}};  // a folder is no DAT
  for (const Case& c : cases) {
    PresetSetting("DatFile", c.setting);
    // The DAT name is read from the settings at each call, unlike the five paths, which live in
    // globals. That is why presetting it after the windows were made has an effect here.
    EXPECT_EQ(TF_Setup::PathReport(), c.report) << c.setting;
  }
  // It comes after the five paths' lines.
  PresetSetting("DatFile", missing);
  ThumbDir = "";
  EXPECT_EQ(TF_Setup::PathReport(), "\r\n" + kThumbLine + line(missing));
  ThumbDir = thumbs;

  // OK reports the file just named.
  PresetSetting("DatFile", "");
  F_Setup->show();
  windows.dialogs->Clear();
  // The stored name is empty at this point, so the report can name this file only if OK stores the
  // field before it runs the checks.
  F_Setup->E_FND->setText(QString::fromStdString(missing));
  F_Setup->B_CLOSE->click();
  EXPECT_EQ(Reports(*windows.dialogs), std::vector<std::string>{"\r\n" + line(missing)});
  EXPECT_FALSE(F_Setup->isVisible());
}

TEST_F(SetupDat, AMissingNamedFileShowsTheWindowAtStartUp) {
  PresetSetting("DatFile", base + "/gone.dat");
  ProgramWindows windows(false);
  bool shown = false;
  std::string field;
  windows.dialogs->onDialog = [&](QDialog& dialog) {
    if (dialog.objectName() != TF_Setup::kStartupDialogName) return int(QDialog::Rejected);
    // The five paths are valid in this fixture, so the missing DAT file alone has to bring up the
    // window.
    shown = true;
    field = Text(F_Setup->E_FND);
    return int(QDialog::Rejected);
  };
  windows.Create();
  EXPECT_TRUE(shown);
  EXPECT_EQ(field, base + "/gone.dat");
  const auto reports = Reports(*windows.dialogs);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), "\r\nDAT file \"" + base + "/gone.dat\" DOESN'T EXIST!!!\r\n");
}

TEST_F(SetupDat, AChangedFileReadsTheListAgainWithItsFullNames) {
  // The ROM folder's own DAT names the games until another is named.
  WriteFile(roms + "own.dat", Dat("Own Alpha", "Own Beta"));
  const std::string named = base + "/named.dat";
  WriteFile(named, Dat("Named Alpha", "Named Beta"));
  ProgramWindows windows;
  RecordingDialogs& d = *windows.dialogs;
  EXPECT_EQ(CaptionsWhenRead({"Own Alpha", "Own Beta"}), (std::vector<std::string>{"Own Alpha", "Own Beta"}));

  F_Setup->show();
  Choose(d, named);
  // The names are read on a worker, so unchanged captions alone could miss a reading that has just
  // begun. Both the state of the shelf and the captions are checked.
  EXPECT_FALSE(F_ZTMAN->Shelf().Reading()) << "read before OK";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Own Alpha", "Own Beta"})) << "read before OK";
  F_Setup->B_CLOSE->click();
  EXPECT_EQ(CaptionsWhenRead({"Named Alpha", "Named Beta"}), (std::vector<std::string>{"Named Alpha", "Named Beta"}));

  // The same file again is no change: the list is not read again.
  WriteFile(named, Dat("Renamed Alpha", "Renamed Beta"));
  // The file now holds other names under the same path, so an unwanted second reading would show
  // up as "Renamed" captions.
  F_Setup->show();
  F_Setup->B_CLOSE->click();
  EXPECT_FALSE(F_ZTMAN->Shelf().Reading());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Named Alpha", "Named Beta"}));

  // Emptied: the ROM folder's own again.
  F_Setup->show();
  F_Setup->E_FND->clear();
  F_Setup->B_CLOSE->click();
  EXPECT_EQ(CaptionsWhenRead({"Own Alpha", "Own Beta"}), (std::vector<std::string>{"Own Alpha", "Own Beta"}));
  // Covers the whole run, start-up included: a DAT file that exists, or none named at all, gives
  // nothing to report.
  EXPECT_TRUE(Reports(d).empty());
}

} // namespace
