// The list of installed skins: the direct sub-folders of the Skins folder.
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include "platform/FileNames.h"
#include "skins/SkinFiles.h"

using namespace zt::skins;

namespace {

// Leftovers of an earlier run are deleted first, because nothing removes the folder after the
// test. The name must therefore be unique to a test. The result ends in a slash, so callers append
// names directly.
std::string FreshDir(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "/";
  QDir(QString::fromStdString(dir)).removeRecursively();
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

// Parent folders are made too, as "Metal/inner" below needs.
void MakeDir(const std::string& path) { ASSERT_TRUE(zt::platform::CreateDirs(path)) << path; }

void MakeFile(const std::string& path) {
  zt::platform::Error error;
  ASSERT_TRUE(zt::platform::WriteWholeFile(path, "x", &error)) << error.message;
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
  // "inner" and the two files are absent: neither deeper folders nor plain files are skins.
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

TEST(SkinList, UserFolderMergedInOrderAndWinningByName) {
  struct Case {
    Names installed, own, want;
  };
  // The third case shows both rules. "metal" replaces "Metal" although the case differs, and the
  // user's spelling is listed. "_x" comes before "A" because names compare in lower case, where
  // "_" (95) is below "a" (97) but would be above "A" (65).
  const Case cases[] = {
      {{"b", "Metal"}, {}, {"<none>", "b", "Metal"}},
      {{}, {"A"}, {"<none>", "A"}},
      {{"b", "Metal", "Zed"}, {"metal", "A", "_x"}, {"<none>", "_x", "A", "b", "metal", "Zed"}},
      {{"Neon"}, {"Neon"}, {"<none>", "Neon"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A root of its own keeps one case's folders out of the next. Where a list is empty, that
    // folder is never made, so a missing side is tested as well.
    const std::string root = FreshDir("skins-merge-" + std::to_string(n++));
    const std::string installed = root + "installed/", own = root + "own/";
    for (const std::string& name : c.installed) MakeDir(installed + name);
    for (const std::string& name : c.own) MakeDir(own + name);
    EXPECT_EQ(SkinList(installed, own), c.want) << n;
  }
}

TEST(SkinList, SkinFolderIsTheUsersWhenItHoldsTheName) {
  const std::string root = FreshDir("skins-folder");
  const std::string installed = root + "installed/", own = root + "own/";
  MakeDir(installed + "b");
  MakeDir(installed + "Metal");
  MakeDir(own + "metal");
  // The user's folder is asked first; a name it lacks, or a user folder that doesn't exist, falls
  // back to the installed one.
  EXPECT_EQ(SkinFolder(installed, own, "metal"), own + "metal/");
  EXPECT_EQ(SkinFolder(installed, own, "b"), installed + "b/");
  EXPECT_EQ(SkinFolder(installed, root + "missing/", "Metal"), installed + "Metal/");
}

TEST(SkinList, UserSkinsFolderFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text is copied because setenv may make the pointer from getenv invalid.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(UserSkinsDir(), "/data/zentrox-manager/Skins/");
  // The null test on old tells an unset variable from an empty one, so the former is unset again
  // and not left as "".
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

TEST(SkinList, SkinFolderEndsWithASeparator) {
  // The closing slash lets a caller append a file name directly.
  EXPECT_EQ(SkinFolder("/opt/zt/Skins/", "Metal"), "/opt/zt/Skins/Metal/");
}

} // namespace
