/*
 * Checks how the program, temporary, config, data and cache folders are derived, and when a folder
 * is accepted as private. The lookups are steered through environment variables, which EnvVar sets
 * for a scope and puts back at its end, so one case does not leak into the next. The
 * EnsurePrivateDir tests build real folders, links and files in a ScratchDir and set modes with
 * chmod, since the umask would trim a mode given at creation.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using namespace zt::platform;
using zt::test::ScratchDir;
using zt::test::WriteFile;

namespace {

// Sets (or clears) an environment variable for one test, restoring it after.
class EnvVar final {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object. A null value
  // clears the variable, which is a different case from setting it to an empty string.
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied because the text getenv points to may change once setenv or unsetenv
    // runs.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Uses lstat, so a link would report its own mode and not its target's. The mask keeps the
// permission bits together with setuid, setgid and sticky; if lstat fails, the zeroed struct gives
// 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ExeDir, IsTheFolderOfThisProgram) {
  const std::string dir = ExeDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Folder plus file name must give back the whole link target, which fails if the slash is
  // missing or doubled.
  EXPECT_EQ(dir + fs::read_symlink("/proc/self/exe").filename().string(), fs::read_symlink("/proc/self/exe").string());
}

TEST(TempDir, ComesFromTmpdirWithOneTrailingSlash) {
  {
    EnvVar v("TMPDIR", "/var/tmp/x");
    EXPECT_EQ(TempDir(), "/var/tmp/x/");
  }
  {
    EnvVar v("TMPDIR", "/var/tmp/x/");
    EXPECT_EQ(TempDir(), "/var/tmp/x/");
  }
  {
    EnvVar v("TMPDIR", "");
    EXPECT_EQ(TempDir(), "/tmp/");
  }
  {
    EnvVar v("TMPDIR", nullptr);
    EXPECT_EQ(TempDir(), "/tmp/");
  }
}

TEST(ConfigDir, FollowsXdgConfigHomeElseHome) {
  EnvVar home("HOME", "/home/someone");
  {
    EnvVar v("XDG_CONFIG_HOME", "/cfg/");
    EXPECT_EQ(ConfigDir(), "/cfg/zentrox-manager");
  }
  {
    EnvVar v("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ConfigDir(), "/home/someone/.config/zentrox-manager");
  }
  {
    EnvVar v("XDG_CONFIG_HOME", "relative/dir");  // invalid by the XDG rules
    EXPECT_EQ(ConfigDir(), "/home/someone/.config/zentrox-manager");
  }
}

TEST(XdgFolders, DataAndCacheFollowTheirVariableElseHome) {
  EnvVar home("HOME", "/home/someone");
  struct Folder { const char* variable; std::string (*get)(); const char* fallback; };
  const Folder folders[] = {{"XDG_DATA_HOME", DataDir, "/home/someone/.local/share/zentrox-manager"},
                            {"XDG_CACHE_HOME", CacheDir, "/home/someone/.cache/zentrox-manager"}};
  struct Case { const char* xdg; const char* want; };
  for (const Folder& f : folders) {
    // A trailing slash makes no difference to the result, while unset, empty and relative values
    // all lead to the folder under HOME.
    const Case cases[] = {{"/data/", "/data/zentrox-manager"},
                          {"/data", "/data/zentrox-manager"},
                          {nullptr, f.fallback},
                          {"", f.fallback},
                          {"relative/dir", f.fallback}};  // invalid by the XDG rules
    for (const Case& c : cases) {
      EnvVar v(f.variable, c.xdg);
      EXPECT_EQ(f.get(), c.want) << f.variable << "=" << (c.xdg ? c.xdg : "(unset)");
    }
  }
}

TEST(EnsurePrivateDir, CreatesMissingFoldersPrivateWhateverTheUmask) {
  ScratchDir dir;
  // With a umask of 0 nothing is masked out of a new folder's mode, so the 0700 expected below has
  // to come from EnsurePrivateDir itself.
  const mode_t old = ::umask(0);
  zt::platform::Error error;
  const bool ok = EnsurePrivateDir(dir / "a/Zentrox.Man/", &error);
  ::umask(old);
  // Asserted only after the umask is back, because a failing ASSERT leaves the test at once and
  // later tests would inherit the 0.
  ASSERT_TRUE(ok) << error.message;
  EXPECT_EQ(ModeOf(dir / "a"), 0700u);
  EXPECT_EQ(ModeOf(dir / "a/Zentrox.Man"), 0700u);
  EXPECT_TRUE(EnsurePrivateDir(dir / "a/Zentrox.Man", &error)) << error.message;  // again: still fine
}

TEST(EnsurePrivateDir, AcceptsOwnFolderNotWritableByOthers) {
  ScratchDir dir;
  fs::create_directory(dir / "w");
  ::chmod((dir / "w").c_str(), 0755);
  zt::platform::Error error;
  EXPECT_TRUE(EnsurePrivateDir(dir / "w", &error)) << error.message;
}

TEST(EnsurePrivateDir, RefusesALinkEvenToAPrivateFolder) {
  ScratchDir dir;
  fs::create_directory(dir / "elsewhere");
  ::chmod((dir / "elsewhere").c_str(), 0700);
  fs::create_directory_symlink(dir / "elsewhere", dir / "Zentrox.Man");
  // With a trailing slash the system resolves the link and reports the private folder behind it,
  // so both spellings must be tried. The message names the link without the slash in either case.
  for (const std::string& given : {dir / "Zentrox.Man", dir / "Zentrox.Man/"}) {
    zt::platform::Error error;
    EXPECT_FALSE(EnsurePrivateDir(given, &error));
    EXPECT_NE(error.message.find(dir / "Zentrox.Man"), std::string::npos) << error.message;
  }
}

TEST(EnsurePrivateDir, RefusesAFolderWritableByOthers) {
  ScratchDir dir;
  fs::create_directory(dir / "open");
  ::chmod((dir / "open").c_str(), 0777);
  zt::platform::Error error;
  EXPECT_FALSE(EnsurePrivateDir(dir / "open", &error));
  EXPECT_NE(error.message.find(dir / "open"), std::string::npos) << error.message;
  EXPECT_EQ(ModeOf(dir / "open"), 0777u);  // refused, not changed behind the user's back
  ::chmod((dir / "open").c_str(), 0720);
  // 0720 gives write access to the group alone, and that is already enough for a refusal.
  EXPECT_FALSE(EnsurePrivateDir(dir / "open", &error));
}

TEST(EnsurePrivateDir, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  ScratchDir dir;
  // The folder gets mode 0700 before it is given away, so its owner is the only thing left to
  // object to.
  fs::create_directory(dir / "foreign");
  ::chmod((dir / "foreign").c_str(), 0700);
  ASSERT_EQ(::chown((dir / "foreign").c_str(), 65534, 65534), 0);  // nobody
  zt::platform::Error error;
  EXPECT_FALSE(EnsurePrivateDir(dir / "foreign", &error));
  EXPECT_NE(error.message.find(dir / "foreign"), std::string::npos) << error.message;
}

TEST(EnsurePrivateDir, RefusesAFile) {
  ScratchDir dir;
  WriteFile(dir / "plain", "");
  zt::platform::Error error;
  EXPECT_FALSE(EnsurePrivateDir(dir / "plain", &error));
  EXPECT_NE(error.message.find(dir / "plain"), std::string::npos) << error.message;
}

} // namespace
