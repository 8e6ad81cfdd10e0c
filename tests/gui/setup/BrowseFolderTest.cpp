// The folder browser: path shortening, placement, properties, and the dialog
// as a user drives it (through the recording dialog provider).
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include "setup/BrowseFolder.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;

namespace {

// Checks the folder browser at two levels: the plain functions that shorten a path, place a dialog
// and map special folders, and TBrowseFolder as a whole. The dialog tests set the properties, put
// a handler into dialogs->onDialog and then call Execute(). The handler runs inside Execute() with
// the live dialog, plays the user's part and returns the result code. What it sees goes into
// locals captured by reference, which are checked once Execute() is back. A handler stays
// installed until it is replaced, so a later Execute() in the same test may reuse it.
QFileDialog& AsFileDialog(QDialog& dialog) {
  auto* file = qobject_cast<QFileDialog*>(&dialog);
  EXPECT_NE(file, nullptr);
  return *file;
}

// Looks the button up by its object name; the result is null if the dialog has no push button
// called "OkButton".
QPushButton* OkButton(QDialog& dialog) {
  return dialog.findChild<QPushButton*>("OkButton");
}

// Chooses `path` the way a user does: goes to its folder and picks it there.
void Pick(QDialog& dialog, const std::string& path) {
  QFileDialog& file = AsFileDialog(dialog);
  const QFileInfo info(QString::fromStdString(path));
  // The folder has to be entered before the name is selected, because the name is taken relative
  // to the folder shown. For base + "/Games/Roms" this goes to base + "/Games" and picks "Roms"
  // there.
  file.setDirectory(info.absolutePath());
  file.selectFile(info.fileName());
}

// Gives each dialog test a small folder tree, base/Games/Roms and base/Shots, and a recording
// provider in place of real dialogs. Names such as "missing-folder" and "nowhere" must stay absent
// from the tree, since tests rely on them not existing.
class BrowseFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before a test builds its first widget.
    TestApp();
    dialogs = &InstallRecordingDialogs();
    base = TempPath("browse");
    QDir().mkpath(QString::fromStdString(base + "/Games/Roms"));
    QDir().mkpath(QString::fromStdString(base + "/Shots"));
  }
  // Set by SetUp() and not deleted here; tests use it to install their handlers.
  RecordingDialogs* dialogs = nullptr;
  std::string base;
};

TEST(PathShortening, KeepsTheFirstPartAndAsManyLastPartsAsFit) {
  struct Case { const char* path; const char* shown; };
  const Case cases[] = {
      // The classic examples, with '/' as the separator.
      {"C:/Program Files/Games/Emulators/Arcade/Roms", "C:/.../Games/Emulators/Arcade/Roms"},
      {"C:/Program Files/Very Long Folder Name Here/Another One/Roms", "C:/.../Another One/Roms"},
      // At most 35 characters: unchanged.
      {"/home/user/roms", "/home/user/roms"},
      {"/12345678901234567890123456789012/4", "/12345678901234567890123456789012/4"},
      // Fewer than three parts: unchanged however long.
      {"/a-very-long-single-folder-name-of-forty-chars", "/a-very-long-single-folder-name-of-forty-chars"},
      // An absolute path has an empty first part.
      {"/home/someone/Games/Emulators/Arcade/Roms", "/.../Games/Emulators/Arcade/Roms"},
      // Three parts left: may stay longer than the limit.
      {"/x/a-folder-name-much-longer-than-thirty-five", "/.../a-folder-name-much-longer-than-thirty-five"},
      // A trailing separator gives an empty last part, which is kept.
      {"/home/someone/Games/Emulators/Arcade/Roms/", "/.../Games/Emulators/Arcade/Roms/"},
  };
  // The first path has 44 characters; replacing "Program Files" with "..." saves 10 and gives 34,
  // which fits. In the second, dropping that part alone still leaves 50, so the next one goes too
  // and 23 remain. The path with exactly 35 characters shows that the limit is inclusive.
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, 35, '/', "..."), c.shown) << c.path;
  // Called without the limit, separator and ellipsis, so this pins the defaults to the values
  // passed above.
  EXPECT_EQ(std::string(ShortenPath("C:/Program Files/Games/Emulators/Arcade/Roms")).size(), 34u);
}

TEST(DialogPlacement, CentredAcrossAQuarterDown) {
  // Across, the spare width is halved: 100 + (640 - 300) / 2 = 270. Down, a quarter of the owner's
  // height is added and the dialog's own height plays no part: 100 + 480 / 4 = 220.
  EXPECT_EQ(PlaceDialogOver(QRect(100, 100, 640, 480), QSize(300, 200)), QPoint(270, 220));
  // Odd sizes round down: (101 - 50) / 2 gives 25 and 7 / 4 gives 1.
  EXPECT_EQ(PlaceDialogOver(QRect(0, 0, 101, 7), QSize(50, 10)), QPoint(25, 1));
}

TEST(BrowseFolderProperties, StartValuesFlagsAndWidth) {
  TestApp();
  TBrowseFolder bf(nullptr);
  EXPECT_EQ(bf.Directory(), "");
  EXPECT_EQ(bf.Title(), "");
  EXPECT_EQ(bf.Flags(), (TBrowseInfoFlagSet{bfFileSysDirsOnly, bfStatusText}));
  EXPECT_EQ(bf.Flags().Value(), 0x0005u);
  EXPECT_FALSE(bf.ShowPathInStatusArea());
  EXPECT_EQ(bf.RootFolder(), foDesktopExpanded);
  EXPECT_FALSE(bf.CustomButtonVisible());
  EXPECT_TRUE(bf.CustomButtonEnabled());
  EXPECT_EQ(bf.CustomButtonCaption(), "");
  EXPECT_EQ(bf.CustomButtonWidth(), 75);
  EXPECT_EQ(bf.CustomButtonType(), btPushButton);
  EXPECT_FALSE(bf.CustomButtonChecked());
  EXPECT_FALSE(bf.SyncCustomButton());
  for (int width : {0, -5}) {
    // A valid 120 is stored first, so that the 75 read afterwards must come from the rejected
    // value and cannot be the untouched start value.
    bf.SetCustomButtonWidth(120);
    bf.SetCustomButtonWidth(width);
    EXPECT_EQ(bf.CustomButtonWidth(), 75) << width;
  }
  bf.SetCustomButtonWidth(1);
  EXPECT_EQ(bf.CustomButtonWidth(), 1);

  TBrowseInfoFlagSet all{bfFileSysDirsOnly, bfDontGoBelowDomain, bfStatusText, bfFileSysAncestors,
                         bfBrowseForComputer, bfBrowseForPrinter};
  // Six flags give a value with six bits set, so no two flags share a bit. The numeric values are
  // part of the contract, not just the set's contents.
  EXPECT_EQ(all.Value(), 0x300Fu);
  EXPECT_EQ(SpecialFolderId(foDesktop), 0x00);
  // 0 is already the id of foDesktop, so the default root has the distinct value -1. Code that
  // tests an id must not treat 0 as "none".
  EXPECT_EQ(SpecialFolderId(foDesktopExpanded), -1);
  EXPECT_EQ(SpecialFolderId(foDesktopDirectory), 0x10);
  EXPECT_EQ(SpecialFolderId(foTemplates), 0x15);
  // The printers folder has no path in the file system, which is reported as an empty string.
  EXPECT_EQ(SpecialFolderPath(foPrinters), "");
}

TEST_F(BrowseFolder, StartsAtTheGivenFolderAndReturnsTheChosenOne) {
  TBrowseFolder bf(nullptr);
  // The trailing separator is deliberate: the dialog must still open in base/Games, and the chosen
  // folder must come back without one.
  bf.SetDirectory(base + "/Games/");
  std::string startedAt;
  dialogs->onDialog = [&](QDialog& dialog) {
    startedAt = AsFileDialog(dialog).directory().absolutePath().toStdString();
    EXPECT_EQ(dialog.objectName(), TBrowseFolder::kDialogName);
    // The handle refers to the dialog while it runs and is null again after Execute(), so
    // callbacks may use it but later code may not.
    EXPECT_EQ(bf.DialogHandle(), &dialog);
    Pick(dialog, base + "/Games/Roms");
    dialog.accept();
    // The dialog's own result is returned instead of a fixed Accepted, because accept() can be
    // refused and the test must then see that.
    return dialog.result();
  };
  ASSERT_TRUE(bf.Execute());
  EXPECT_EQ(startedAt, base + "/Games");
  EXPECT_EQ(bf.Directory(), base + "/Games/Roms");  // no trailing separator
  EXPECT_EQ(bf.CurrentPath(), base + "/Games/Roms");
  EXPECT_EQ(bf.DisplayName(), "Roms");
  EXPECT_EQ(bf.DialogHandle(), nullptr);

  // The next call starts where the last one ended.
  dialogs->onDialog = [&](QDialog& dialog) {
    startedAt = AsFileDialog(dialog).directory().absolutePath().toStdString();
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(bf.Execute());
  EXPECT_EQ(startedAt, base + "/Games/Roms");
}

TEST_F(BrowseFolder, CancelKeepsTheDirectory) {
  TBrowseFolder bf(nullptr);
  bf.SetDirectory(base + "/Shots");
  dialogs->onDialog = [&](QDialog& dialog) {
    // The selection is moved away before the cancel, so an Execute() that stored the folder too
    // early would be caught.
    Pick(dialog, base + "/Games");
    dialog.reject();
    return dialog.result();
  };
  EXPECT_FALSE(bf.Execute());
  EXPECT_EQ(bf.Directory(), base + "/Shots");
}

TEST_F(BrowseFolder, TheRootKeepsItsSeparator) {
  TBrowseFolder bf(nullptr);
  dialogs->onDialog = [&](QDialog& dialog) {
    // Nothing is selected inside the folder, so the folder being shown is itself the choice.
    // Removing the trailing separator must stop short of the root, or "/" would become an empty
    // path.
    AsFileDialog(dialog).setDirectory("/");
    dialog.accept();
    return dialog.result();
  };
  ASSERT_TRUE(bf.Execute());
  EXPECT_EQ(bf.Directory(), "/");
}

TEST_F(BrowseFolder, AMissingStartFolderIsNotSelected) {
  TBrowseFolder bf(nullptr);
  bf.SetDirectory(base + "/nowhere");
  std::string startedAt;
  dialogs->onDialog = [&](QDialog& dialog) {
    startedAt = AsFileDialog(dialog).directory().absolutePath().toStdString();
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(bf.Execute());
  EXPECT_NE(startedAt, base + "/nowhere");
  // With a start folder that does not exist the dialog opens in the home folder. The property
  // keeps the missing path, since a cancelled dialog changes nothing.
  EXPECT_EQ(startedAt, QDir::homePath().toStdString());
  EXPECT_EQ(bf.Directory(), base + "/nowhere");
}

TEST_F(BrowseFolder, OkOnlyForFoldersOfTheFileSystem) {
  TBrowseFolder bf(nullptr);
  bf.SetDirectory(base);
  bool refusedWhileMissing = false, disabledWhileMissing = false, enabledForFolder = false;
  dialogs->onDialog = [&](QDialog& dialog) {
    QFileDialog& file = AsFileDialog(dialog);
    file.selectFile("missing-folder");
    disabledWhileMissing = OkButton(dialog) && !OkButton(dialog)->isEnabled();
    // Calling accept() directly goes past the disabled button, so the dialog has to check the
    // folder itself as well. After the refusal the same dialog must remain usable for the second,
    // valid choice.
    dialog.accept();  // OK pressed anyway (Enter in the name field)
    refusedWhileMissing = dialog.isVisible() || dialog.result() != QDialog::Accepted;
    file.selectFile("Shots");
    enabledForFolder = OkButton(dialog) && OkButton(dialog)->isEnabled();
    dialog.accept();
    return dialog.result();
  };
  ASSERT_TRUE(bf.Execute());
  EXPECT_TRUE(disabledWhileMissing);
  EXPECT_TRUE(refusedWhileMissing);
  EXPECT_TRUE(enabledForFolder);
  EXPECT_EQ(bf.Directory(), base + "/Shots");
}

TEST_F(BrowseFolder, AnAcceptedDialogWithoutAFolderIsNoChoice) {
  TBrowseFolder bf(nullptr);
  bf.SetDirectory(base);
  dialogs->onDialog = [&](QDialog& dialog) {
    AsFileDialog(dialog).selectFile("missing-folder");
    // Returns Accepted without calling accept(), so the check inside the dialog is not reached.
    // Execute() must test the folder once more, return false and leave the directory as it was.
    return int(QDialog::Accepted);
  };
  EXPECT_FALSE(bf.Execute());
  EXPECT_EQ(bf.Directory(), base);
}

TEST_F(BrowseFolder, StatusLineShowsTheShortenedPath) {
  // The part after base has 49 characters by itself, so the path exceeds the limit of 35 wherever
  // the temporary folder lies and is certain to be shortened.
  const std::string deep = base + "/Games/Roms/a-folder-name-that-is-long/and-deeper";
  QDir().mkpath(QString::fromStdString(deep));
  TBrowseFolder bf(nullptr);
  bf.SetShowPathInStatusArea(true);
  bf.SetDirectory(deep);
  std::string status;
  dialogs->onDialog = [&](QDialog& dialog) {
    auto* line = dialog.findChild<QLabel*>(TBrowseFolder::kStatusName);
    if (line) status = line->text().toStdString();
    return int(QDialog::Rejected);
  };
  bf.Execute();
  EXPECT_EQ(status, ShortenPath(deep));
  EXPECT_LE(status.size(), deep.size());
  // The path is absolute, so its first part is empty and the shortened text starts with "/...".
  EXPECT_NE(status.find("/..."), std::string::npos) << status;

  // Without the status flag there is no status line to write to.
  bf.SetFlags({bfFileSysDirsOnly});
  // Starts as true so that the check below fails if the handler is not run.
  bool hasLine = true;
  dialogs->onDialog = [&](QDialog& dialog) {
    hasLine = dialog.findChild<QLabel*>(TBrowseFolder::kStatusName) != nullptr;
    return int(QDialog::Rejected);
  };
  bf.Execute();
  EXPECT_FALSE(hasLine);

  // With the line but without ShowPathInStatusArea it stays empty.
  bf.SetFlags({bfFileSysDirsOnly, bfStatusText});
  bf.SetShowPathInStatusArea(false);
  status = "x";
  dialogs->onDialog = [&](QDialog& dialog) {
    auto* line = dialog.findChild<QLabel*>(TBrowseFolder::kStatusName);
    // A marker text tells a missing line from an empty one, and the earlier "x" does the same for
    // a handler that did not run.
    status = line ? line->text().toStdString() : "no line";
    return int(QDialog::Rejected);
  };
  bf.Execute();
  EXPECT_EQ(status, "");
}

TEST_F(BrowseFolder, PushButtonOfItsOwn) {
  TBrowseFolder bf(nullptr);
  bf.SetDirectory(base);
  bf.SetCustomButtonVisible(true);
  bf.SetCustomButtonCaption("New...");
  bf.SetCustomButtonWidth(90);
  int clicks = 0, initialized = 0;
  QDialog* clickedIn = nullptr;
  bf.OnCustomButtonClick = [&](TBrowseFolder* sender, QDialog* dialog) {
    EXPECT_EQ(sender, &bf);
    clickedIn = dialog;
    ++clicks;
  };
  // Expected once for the one Execute() below, whatever is clicked or renamed while the dialog is
  // open.
  bf.OnInitialized = [&](TBrowseFolder*, QDialog*) { ++initialized; };
  std::string caption, renamed;
  int width = 0, height = 0;
  bool enabledAtOnce = true;
  bool isCheckBox = true;
  dialogs->onDialog = [&](QDialog& dialog) {
    auto* button = dialog.findChild<QAbstractButton*>(TBrowseFolder::kCustomButtonName);
    if (!button) return int(QDialog::Rejected);
    isCheckBox = qobject_cast<QCheckBox*>(button) != nullptr;
    caption = button->text().toStdString();
    width = button->width();
    height = button->height();
    button->click();
    // The dialog is still open here, so the setter must reach the live button as well as the
    // stored caption; the disabling below works the same way.
    bf.SetCustomButtonCaption("Renamed");
    renamed = button->text().toStdString();
    bf.SetCustomButtonEnabled(false);
    enabledAtOnce = button->isEnabled();
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(bf.Execute());
  EXPECT_FALSE(isCheckBox);
  EXPECT_EQ(caption, "New...");
  EXPECT_EQ(width, 90);
  EXPECT_EQ(height, 23);
  EXPECT_EQ(clicks, 1);
  // The pointer is compared but not followed, because the dialog has already ended.
  EXPECT_NE(clickedIn, nullptr);
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(renamed, "Renamed");
  EXPECT_FALSE(enabledAtOnce);
  // With no dialog open the setters only store.
  bf.SetCustomButtonEnabled(true);
  EXPECT_TRUE(bf.CustomButtonEnabled());
}

TEST_F(BrowseFolder, CheckBoxStateIsStoredOnlyOnOk) {
  TBrowseFolder bf(nullptr);
  bf.SetDirectory(base);
  bf.SetCustomButtonVisible(true);
  bf.SetCustomButtonType(btCheckBox);
  bf.SetCustomButtonCaption("Remember");
  bool startedChecked = true;
  auto tick = [&](bool accept) {
    // accept is copied because it is a parameter of tick and would be gone when the handler runs;
    // the test's own locals outlive the handler and are taken by reference.
    return [&, accept](QDialog& dialog) {
      auto* box = dialog.findChild<QCheckBox*>(TBrowseFolder::kCustomButtonName);
      if (!box) return int(QDialog::Rejected);
      startedChecked = box->isChecked();
      // The click toggles the box. Round one ticks it and cancels, so false stays stored. Round
      // two ticks it and accepts, so true is stored. Round three starts ticked, unticks and
      // cancels, so true remains.
      box->click();
      if (accept) dialog.accept();
      else dialog.reject();
      return dialog.result();
    };
  };
  dialogs->onDialog = tick(false);
  EXPECT_FALSE(bf.Execute());
  EXPECT_FALSE(startedChecked);
  EXPECT_FALSE(bf.CustomButtonChecked());

  dialogs->onDialog = tick(true);
  EXPECT_TRUE(bf.Execute());
  EXPECT_FALSE(startedChecked);
  EXPECT_TRUE(bf.CustomButtonChecked());

  // The stored state is given to the next dialog.
  dialogs->onDialog = tick(false);
  bf.Execute();
  EXPECT_TRUE(startedChecked);
  EXPECT_TRUE(bf.CustomButtonChecked());
}

TEST_F(BrowseFolder, SynchronisedButtonFollowsOk) {
  TBrowseFolder bf(nullptr);
  bf.SetDirectory(base);
  bf.SetCustomButtonVisible(true);
  bf.SetSyncCustomButton(true);
  std::vector<std::string> seen;
  bf.OnSelectionChanged = [&](TBrowseFolder*, QDialog*, const TItemIDList&, const std::string& dir) {
    seen.push_back(dir);
  };
  bool offForMissing = false, onForFolder = false;
  dialogs->onDialog = [&](QDialog& dialog) {
    auto* button = dialog.findChild<QAbstractButton*>(TBrowseFolder::kCustomButtonName);
    QFileDialog& file = AsFileDialog(dialog);
    file.selectFile("missing-folder");
    // A synchronised button is enabled and disabled together with OK, so both are read after the
    // same selection.
    offForMissing = button && !button->isEnabled() && !OkButton(dialog)->isEnabled();
    file.selectFile("Shots");
    onForFolder = button && button->isEnabled() && OkButton(dialog)->isEnabled();
    return int(QDialog::Rejected);
  };
  bf.Execute();
  EXPECT_TRUE(offForMissing);
  EXPECT_TRUE(onForFolder);
  // The start folder, the missing folder and "Shots" make at least three reports; more are
  // allowed, as the dialog may report a selection again. It is an ASSERT because front() and
  // back() need a non-empty list.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), base);
  EXPECT_EQ(seen.back(), base + "/Shots");
  // The event also reports paths that cannot be chosen, so a listener must not take the given path
  // for an existing folder.
  EXPECT_NE(std::find(seen.begin(), seen.end(), base + "/missing-folder"), seen.end());
}

TEST_F(BrowseFolder, TheTitleNamesTheDialog) {
  TBrowseFolder bf(nullptr);
  std::string title;
  dialogs->onDialog = [&](QDialog& dialog) {
    title = dialog.windowTitle().toStdString();
    return int(QDialog::Rejected);
  };
  bf.Execute();
  // The default text is supplied when the dialog opens; Title() itself starts out empty, as the
  // property test shows.
  EXPECT_EQ(title, "Browse for Folder");
  bf.SetTitle("Choose the ROM folder");
  bf.Execute();
  EXPECT_EQ(title, "Choose the ROM folder");
}

TEST_F(BrowseFolder, TheDialogBelongsToTheOwnersWindow) {
  fw::TForm owner;
  owner.SetClientSize(640, 480);
  owner.move(100, 100);
  TBrowseFolder bf(&owner);
  QWidget* parent = nullptr;
  dialogs->onDialog = [&](QDialog& dialog) {
    parent = dialog.parentWidget();
    return int(QDialog::Rejected);
  };
  bf.Execute();
  // Passing the owner's window as parent keeps the dialog tied to it; the browser built with a
  // null owner is used in the other tests.
  EXPECT_EQ(parent, &owner);
}

} // namespace
