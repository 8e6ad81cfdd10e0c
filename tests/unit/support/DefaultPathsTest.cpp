// The path defaults of the running program, from where it runs: this test's
// own executable is copied into a folder the user may write, one he may not
// (run as the user nobody when the test runs as root, whom no folder mode
// stops), and an installed layout (<prefix>/lib/zentrox-manager with
// <prefix>/share/zentrox-manager); each copy checks its own defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "platform/Paths.h"
#include "support/FirstStart.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChild = "ZT_DEFAULTS_CHILD";

// In a copy: the defaults and the data folder as this copy finds them.
TEST(DefaultPaths, Child) {
  const char* expect = std::getenv(kChild);
  if (!expect) GTEST_SKIP() << "run by the cases below";
  const zt::firststart::PathDefaults d = zt::firststart::DefaultPaths();
  const std::string exe = zt::platform::ExeDir();
  const std::string data = zt::platform::DataDir() + "/";
  if (std::string(expect) == "own") {
    EXPECT_EQ(d.emulator, exe);
    EXPECT_EQ(d.bios, exe);
    EXPECT_EQ(d.roms, "");
    EXPECT_EQ(d.snapshots, "");
    EXPECT_EQ(d.thumbs, "");
    EXPECT_EQ(zt::platform::ProgramDataDir(), exe);
  } else {
    EXPECT_EQ(d.emulator, data);
    EXPECT_EQ(d.bios, data);
    EXPECT_EQ(d.roms, data + "roms/");
    EXPECT_EQ(d.snapshots, data + "snapshots/");
    EXPECT_EQ(d.thumbs, data + "thumbs/");
    EXPECT_NE(d.emulator.rfind(exe, 0), 0u) << "never the program's folder";
  }
  if (std::string(expect) == "installed") {
    EXPECT_EQ(fs::canonical(zt::platform::ProgramDataDir()), fs::canonical(exe + "../../share/zentrox-manager"));
  }
}

// Runs the copy at `program` with its check; as the user nobody when `asNobody`.
int RunCopy(const std::string& program, const char* expect, bool asNobody) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kChild, expect, 1);
    ::setenv("HOME", "/tmp", 1);
    ::setenv("XDG_DATA_HOME", "/tmp/zt-defaults-data", 1);
    if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    ::execl(program.c_str(), program.c_str(), "--gtest_filter=DefaultPaths.Child", static_cast<char*>(nullptr));
    ::_exit(4);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DefaultPathsCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kChild)) GTEST_SKIP() << "a copy checks only itself";
    // Under /tmp itself, so that the user nobody reaches it.
    char name[] = "/tmp/zt-defaults.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
    fs::permissions(root_, fs::perms(0755));
  }
  void TearDown() override {
    if (root_.empty()) return;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root_, ec))
      if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  // A copy of this test program in `dir` (made), readable and runnable by all.
  std::string CopyInto(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path to = dir / "defaults-test";
    fs::copy_file("/proc/self/exe", to);
    fs::permissions(to, fs::perms(0755));
    return to.string();
  }
  fs::path root_;
};

TEST_F(DefaultPathsCopies, WritableFolderOfItsOwn) {
  const std::string program = CopyInto(root_ / "unpacked");
  EXPECT_EQ(RunCopy(program, "own", false), 0);
}

TEST_F(DefaultPathsCopies, ReadOnlyFolder) {
  const std::string program = CopyInto(root_ / "readonly");
  fs::permissions(root_ / "readonly", fs::perms(0555));
  EXPECT_EQ(RunCopy(program, "user", ::geteuid() == 0), 0);
}

TEST_F(DefaultPathsCopies, InstalledLayout) {
  const std::string program = CopyInto(root_ / "usr" / "lib" / "zentrox-manager");
  fs::create_directories(root_ / "usr" / "share" / "zentrox-manager");
  // Root may write an installed program's folder: it is installed all the same.
  EXPECT_EQ(RunCopy(program, "installed", false), 0);
}

} // namespace
