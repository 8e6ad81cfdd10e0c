// The game folder emptied on a worker: the folder is empty again at once,
// what it held goes, and nothing is left over for the next launch, also
// after a run cut short in the middle.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launch/GameFolderSweep.h"

namespace {

namespace fs = std::filesystem;

class Sweep : public ::testing::Test {
 protected:
  void SetUp() override {
    work = std::string(std::getenv("TMPDIR")) + "/sweep-work";
    fs::remove_all(work);
    game = work + "/Jashugan";
    fs::create_directories(game);
    fs::permissions(game, fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override { fs::remove_all(work); }
  // A game folder as a launch leaves it: many members, a folder inside, a
  // read-only member.
  void FillGame() {
    for (int i = 0; i < 2000; ++i) std::ofstream(game + "/member" + std::to_string(i) + ".bin") << std::string(512, 'g');
    fs::create_directories(game + "/sub/deeper");
    std::ofstream(game + "/sub/deeper/save.dat") << "save";
    std::ofstream(game + "/readonly.rom") << "rom";
    fs::permissions(game + "/readonly.rom", fs::perms::owner_read, fs::perm_options::replace);
  }
  static size_t Entries(const std::string& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  std::string work, game;
};

TEST_F(Sweep, TheGameFolderIsEmptyAndPrivateAtOnceAndItsFilesGoOnAWorker) {
  FillGame();
  GameFolderSweep sweep;
  sweep.Start(work);
  // Whatever the worker has done so far, the game folder holds nothing of the last game.
  ASSERT_TRUE(fs::is_directory(game));
  EXPECT_EQ(Entries(game), 0u);
  struct stat st;
  ASSERT_EQ(::lstat(game.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  sweep.Wait(work);
  EXPECT_FALSE(sweep.Busy());
  EXPECT_EQ(Entries(work), 1u) << "only the game folder is left";
  EXPECT_EQ(Entries(game), 0u);
}

TEST_F(Sweep, WhatARunCutShortMovedAsideGoesBeforeTheNextLaunch) {
  // The program was killed while its worker removed the last game's files.
  const std::string swept = work + "/" + kSweptGameFolder;
  fs::create_directories(swept + "/sub");
  std::ofstream(swept + "/sub/member.bin") << "old game";
  std::ofstream(game + "/member.bin") << "new";
  GameFolderSweep fresh;
  fresh.Wait(work);
  EXPECT_FALSE(fs::exists(swept));
  EXPECT_TRUE(fs::exists(game + "/member.bin")) << "waiting alone leaves the game folder";
  // Starting after such a run works as well.
  fs::create_directories(swept);
  std::ofstream(swept + "/left.bin") << "older";
  fresh.Start(work);
  fresh.Wait(work);
  EXPECT_EQ(Entries(work), 1u);
  EXPECT_EQ(Entries(game), 0u);
}

TEST_F(Sweep, WhatIsMovedAsideWaitsForItsWorkerOrGoesWithTheWait) {
  FillGame();
  GameFolderSweep sweep;
  sweep.MoveAside(work);
  EXPECT_EQ(Entries(game), 0u);
  EXPECT_FALSE(sweep.Busy()) << "no worker before RemoveAside";
  EXPECT_TRUE(fs::exists(work + "/" + kSweptGameFolder));
  sweep.Wait(work);  // a launch before the worker began
  EXPECT_EQ(Entries(work), 1u);
  FillGame();
  sweep.MoveAside(work);
  sweep.RemoveAside();
  sweep.RemoveAside();  // nothing more to give
  sweep.Wait(work);
  EXPECT_EQ(Entries(work), 1u);
  EXPECT_EQ(Entries(game), 0u);
}

TEST_F(Sweep, ALinkInPlaceOfTheGameFolderOrOfWhatIsSweptIsNotFollowed) {
  const std::string outside = work + "-outside";
  fs::remove_all(outside);
  fs::create_directories(outside);
  std::ofstream(outside + "/keep.txt") << "not ours";
  fs::remove_all(game);
  fs::create_directory_symlink(outside, game);
  GameFolderSweep sweep;
  sweep.Start(work);
  sweep.Wait(work);
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
  // The link stays for the check before the next launch to refuse.
  EXPECT_TRUE(fs::is_symlink(game));
  EXPECT_FALSE(fs::exists(fs::symlink_status(work + "/" + kSweptGameFolder)));
  // A link left where the swept folder goes is removed as itself.
  fs::create_directory_symlink(outside, work + "/" + kSweptGameFolder);
  sweep.Wait(work);
  EXPECT_FALSE(fs::exists(fs::symlink_status(work + "/" + kSweptGameFolder)));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
  fs::remove_all(outside);
}

TEST_F(Sweep, OneSweepAfterAnotherAndNoWorkFolder) {
  GameFolderSweep sweep;
  for (int round = 0; round < 3; ++round) {
    std::ofstream(game + "/round" + std::to_string(round)) << "x";
    sweep.Start(work);
  }
  sweep.Wait(work);
  EXPECT_EQ(Entries(game), 0u);
  EXPECT_EQ(Entries(work), 1u);
  sweep.Start("");  // no work folder: nothing to do
  sweep.Wait("");
}

} // namespace
