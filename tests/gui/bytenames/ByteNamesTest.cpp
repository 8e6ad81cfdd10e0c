// File names are bytes: pictures, thumbnails, skins, the setup fields, the
// game titles and the file list reach files whose names hold a Latin-1 byte
// or a byte that is never UTF-8, by those exact bytes.
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include "framework/BitmapFile.h"
#include "framework/FileListBox.h"
#include "framework/Image.h"
#include "framework/ImageFiles.h"
#include "framework/NameText.h"
#include "gui/skins/SkinFixture.h"
#include "pictures/KvbGif.h"
#include "pictures/KvbJpeg.h"
#include "platform/ExactFiles.h"
#include "platform/Process.h"
#include "skins/ThumbFolder.h"

using namespace zt::test;
namespace pf = zt::platform;

namespace {

// A Latin-1 "e acute" and a byte that no UTF-8 text holds.
const std::string kNames[] = {"caf\xE9", "bad\xFF"};

QImage Picture(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A new folder `name` under the test's own folder `test`.
std::string FreshFolder(const std::string& test, const std::string& name) {
  const std::string dir = TempPath(test) + "/" + name + "/";
  EXPECT_TRUE(pf::CreateDirs(dir)) << dir;
  return dir;
}

TEST(ByteNames, PicturesAreWrittenAndReadByTheirBytes) {
  TestApp();
  for (const std::string& name : kNames) {
    const std::string dir = FreshFolder("pictures-" + std::to_string(name.back() & 0xFF), name);
    const std::string bmp = dir + name + ".bmp", jpg = dir + name + ".jpg", gif = dir + name + ".gif";
    pf::Error error;
    ASSERT_TRUE(fw::SaveImageFile(Picture(12, 10, qRgb(200, 0, 0)), bmp, "BMP", -1, &error)) << error.message;
    ASSERT_NO_THROW(SaveBitmapAsJpeg(jpg, fw::TBitmap(Picture(14, 10, qRgb(0, 200, 0))), 90));
    ASSERT_NO_THROW(SaveBitmapAsGif(fw::TBitmap(Picture(16, 10, qRgb(0, 0, 200))), gif, false, false, 0, "c"));
    struct Case { std::string path; int width; };
    for (const Case& c : {Case{bmp, 12}, Case{jpg, 14}, Case{gif, 16}}) {
      EXPECT_TRUE(pf::ExactEntry(c.path).isFile) << c.path;
      fw::TPicture picture;
      ASSERT_NO_THROW(picture.LoadFromFile(c.path)) << c.path;
      EXPECT_EQ(picture.Width(), c.width) << c.path;
    }
    EXPECT_EQ(fw::LoadBitmapFile(bmp).Width(), 12);
    fw::TImage image;
    ASSERT_NO_THROW(LoadJpegIntoImage(jpg, &image));
    EXPECT_EQ(image.Picture().Width(), 14);
    ASSERT_NO_THROW(LoadGifIntoImage(gif, &image));
    EXPECT_EQ(image.Picture().Width(), 16);
  }
}

TEST(ByteNames, ThumbnailsOfATitleAreFoundByTheirBytes) {
  TestApp();
  for (const std::string& name : kNames) {
    const std::string dir = FreshFolder("thumbs-" + std::to_string(name.back() & 0xFF), name);
    pf::Error error;
    // One exact name, one in another letter case.
    ASSERT_TRUE(pf::WriteWholeFile(dir + name + ".jpg", "j", &error)) << error.message;
    ASSERT_TRUE(pf::WriteWholeFile(dir + UpperText(name) + ".GIF", "g", &error)) << error.message;
    QObject owner;
    zt::skins::ThumbFolderIndex& index = zt::skins::ThumbFolderIndex::Of(&owner);
    index.SetSettleTime(0);
    for (int pass = 0; pass < 2; ++pass) {
      const zt::skins::ThumbFiles files = index.Find(dir, name);
      EXPECT_EQ(files.jpg, dir + name + ".jpg");
      EXPECT_EQ(files.gif, dir + UpperText(name) + ".GIF");
      EXPECT_TRUE(files.bmp.empty());
    }
    // The folder's stamps are read by its bytes: an unchanged folder is read once.
    EXPECT_EQ(index.Reads(), 1);
    // The title label keeps the title's bytes for the hover.
    TKvbActiveLabel label(nullptr);
    label.SetCaption(name);
    EXPECT_EQ(label.Caption(), name);
  }
}

TEST(ByteNames, WidgetsGiveBackTheNamesTheyShow) {
  TestApp();
  for (const std::string& name : kNames) {
    QLineEdit field;
    fw::SetPathField(&field, "/x/" + name + "/");
    EXPECT_EQ(fw::PathField(&field), "/x/" + name + "/");
    field.setText("/typed/\u00e9");  // what the user types is taken as UTF-8
    EXPECT_EQ(fw::PathField(&field), "/typed/\xC3\xA9");

    QListWidget list;
    auto* item = new QListWidgetItem(&list);
    fw::SetItemName(item, name);
    EXPECT_EQ(fw::ItemName(item), name);

    QComboBox box;
    EXPECT_EQ(fw::CurrentComboName(&box), "");
    fw::AddComboName(&box, "plain");
    fw::AddComboName(&box, name);
    box.setCurrentIndex(1);
    EXPECT_EQ(fw::CurrentComboName(&box), name);
  }
}

TEST(ByteNames, TheFileListEntersAFolderByItsBytes) {
  TestApp();
  const std::string before = pf::CurrentFolder();
  for (const std::string& name : kNames) {
    const std::string dir = FreshFolder("list-" + std::to_string(name.back() & 0xFF), name);
    pf::Error error;
    ASSERT_TRUE(pf::WriteWholeFile(dir + "game.zip", "PK", &error)) << error.message;
    fw::TFileListBox list(nullptr, "flb");
    list.SetMask("*.zip");
    list.SetDirectory(dir);
    EXPECT_EQ(pf::FolderIdentity(pf::CurrentFolder()), pf::FolderIdentity(dir));
    EXPECT_EQ(list.Count(), 1);
  }
  pf::Error error;
  EXPECT_TRUE(pf::SetCurrentFolder(before, &error)) << error.message;
}

class ByteNameSkin : public SkinTest {};

TEST_F(ByteNameSkin, SkinsInFoldersOfAnyBytesAreListedAndApplied) {
  constexpr QRgb kRed = 0xFFC01010, kBlue = 0xFF1030C0, kGreen = 0xFF10A040;
  AddBitmapSkin(kNames[0], kRed, kBlue, kGreen);
  AddPicture(kNames[1], "main.jpg", SkinPicture(kBlue));
  AddPicture(kNames[1], "main_on.bmp", SkinPicture(kGreen));
  Start();
  F_Skin->Update(F_Skin);
  std::vector<std::string> listed;
  for (int row = 0; row < F_Skin->lb->count(); ++row) listed.push_back(fw::ItemName(F_Skin->lb->item(row)));
  EXPECT_EQ(listed, (std::vector<std::string>{"<none>", kNames[1], kNames[0]}));
  struct Case { std::string name; QRgb back; };
  for (const Case& c : {Case{kNames[0], kRed}, Case{kNames[1], kBlue}}) {
    dialogs->Clear();
    Choose(c.name);
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
    EXPECT_EQ(SkinName, c.name);
    EXPECT_TRUE(Near(BackAt(300, 200), c.back)) << std::hex << BackAt(300, 200);
  }
}

// The setup window's fields hold the paths byte for byte: leaving a field
// unchanged keeps the setting as it was.
TEST_F(ByteNameSkin, SetupFieldsKeepThePathsTheyShow) {
  const std::string dir = FreshFolder("setup", kNames[0] + kNames[1]);
  PresetSetting("RomDir", dir);
  PresetSetting("SnapShotDir", dir);
  PresetSetting("ThumbDir", dir);
  PresetSetting("ZTzip", dir + "z.zip");
  WriteFile(dir + "z.zip", "PK");
  Start();
  for (QLineEdit* field : {F_Setup->E_FNE, F_Setup->E_FNB, F_Setup->E_SRF, F_Setup->E_SSF, F_Setup->E_STF}) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &out);
  }
  EXPECT_EQ(RomDir, dir);
  EXPECT_EQ(SnapShotDir, dir);
  EXPECT_EQ(ThumbDir, dir);
  EXPECT_EQ(ZTzip, dir + "z.zip");
}

} // namespace
