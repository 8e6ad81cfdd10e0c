// The list of installed skins: the direct sub-folders of the Skins folder.
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include "platform/FileNames.h"
#include "skins/SkinFiles.h"

using namespace zt::skins;

namespace {

std::string FreshDir(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "/";
  QDir(QString::fromStdString(dir)).removeRecursively();
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

void MakeDir(const std::string& path) { ASSERT_TRUE(zt::platform::CreateDirs(path)) << path; }

void MakeFile(const std::string& path) {
  std::string why;
  ASSERT_TRUE(zt::platform::WriteWholeFile(path, "x", why)) << why;
}

using Names = std::vector<std::string>;

TEST(SkinList, DefaultFirstThenFoldersInCaseInsensitiveOrder) {
  const std::string skins = FreshDir("skins-order");
  for (const char* name : {"b", "A", "c"}) MakeDir(skins + name);
  EXPECT_EQ(SkinList(skins), (Names{"<none>", "A", "b", "c"}));
}

TEST(SkinList, OnlyDirectSubFoldersCountHiddenOnesIncluded) {
  const std::string skins = FreshDir("skins-direct");
  MakeDir(skins + "Metal/inner");
  MakeDir(skins + ".Hidden");
  MakeDir(skins + "with blank");
  MakeFile(skins + "readme.txt");
  MakeFile(skins + "Metal/main.bmp");
  EXPECT_EQ(SkinList(skins), (Names{"<none>", ".Hidden", "Metal", "with blank"}));
}

TEST(SkinList, ReadOnlyFoldersCountLikeAnyOther) {
  const std::string skins = FreshDir("skins-readonly");
  MakeDir(skins + "Locked");
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(skins + "Locked"),
                                     QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
  EXPECT_EQ(SkinList(skins), (Names{"<none>", "Locked"}));
}

TEST(SkinList, MissingOrEmptySkinsFolderGivesTheDefaultAlone) {
  const std::string skins = FreshDir("skins-empty");
  EXPECT_EQ(SkinList(skins), (Names{"<none>"}));
  EXPECT_EQ(SkinList(skins + "missing/"), (Names{"<none>"}));
}

TEST(SkinList, SkinFolderEndsWithASeparator) {
  EXPECT_EQ(SkinFolder("/opt/zt/Skins/", "Metal"), "/opt/zt/Skins/Metal/");
}

} // namespace
