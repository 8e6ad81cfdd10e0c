// --help, --version, unknown options and the ROM archive or folder to open:
// what is printed, the exit code, what the run is asked to show, and that
// the real program ends without a window or a settings file, also without
// a display.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "app/CommandLine.h"

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "zentrox-manager";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

struct Case {
  QStringList args;        // after the program name
  std::optional<int> code; // nothing: the program starts
  const char* out;         // a text stdout holds ("" when it must be empty)
  const char* err;         // likewise for stderr
};

const char* const kUsage = "Usage: zentrox-manager [options] [ROM-archive-or-folder]";

const Case kCases[] = {
    {{}, std::nullopt, "", ""},
    {{"no-such-game.zip"}, 2, "", "'no-such-game.zip': no such file or folder"},
    {{"no-such-game.zip"}, 2, "", kUsage},
    {{"--version"}, 0, "zentrox-manager " ZT_PROJECT_VERSION "\n", ""},
    {{"--version"}, 0, "MIT License", ""},
    {{"-v"}, 0, "zentrox-manager " ZT_PROJECT_VERSION "\n", ""},
    {{"--help"}, 0, "--version", ""},
    {{"-h"}, 0, "--help", ""},
    {{"--version", "--bogus"}, 2, "", "Unknown option 'bogus'"},
    {{"--bogus"}, 2, "", "Unknown option 'bogus'"},
    {{"-x"}, 2, "", "Unknown option 'x'"},
    // Qt's own options belong to the GUI application object.
    {{"-platform", "offscreen"}, std::nullopt, "", ""},
    {{"--display", ":7", "-reverse"}, std::nullopt, "", ""},
    {{"-platform", "offscreen", "--version"}, 0, "zentrox-manager " ZT_PROJECT_VERSION "\n", ""},
};

TEST(CommandLine, OptionsTable) {
  App();
  for (const Case& c : kCases) {
    std::ostringstream out, err;
    const std::optional<int> code =
        zt::app::HandleCommandLine(QStringList{"zentrox-manager"} + c.args, out, err);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(code, c.code) << what;
    if (*c.out) EXPECT_NE(out.str().find(c.out), std::string::npos) << what << ": " << out.str();
    else EXPECT_EQ(out.str(), "") << what;
    if (*c.err) EXPECT_NE(err.str().find(c.err), std::string::npos) << what << ": " << err.str();
    else EXPECT_EQ(err.str(), "") << what;
  }
}

// A file or folder named on the command line: what the run is asked to show.
TEST(CommandLine, ArchiveOrFolderTable) {
  App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string root = QFile::encodeName(dir.path()).toStdString() + "/";
  QDir(dir.path()).mkpath("roms/more");
  for (const char* name : {"roms/Blue_Moon.zip", "roms/LOUD.ZIP", "roms/notes.txt", "roms/zip"}) {
    QFile f(dir.path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Row {
    QStringList args;
    std::optional<int> code;
    std::string romDir, game;  // asked of the run when it starts
    const char* err;
  };
  const Row rows[] = {
      {{QString::fromStdString(root + "roms/Blue_Moon.zip")}, std::nullopt, root + "roms/", "Blue_Moon.zip", ""},
      {{QString::fromStdString(root + "roms/LOUD.ZIP")}, std::nullopt, root + "roms/", "LOUD.ZIP", ""},
      {{QString::fromStdString(root + "roms")}, std::nullopt, root + "roms/", "", ""},
      {{QString::fromStdString(root + "roms/more/")}, std::nullopt, root + "roms/more/", "", ""},
      {{"-platform", "offscreen", QString::fromStdString(root + "roms")}, std::nullopt, root + "roms/", "", ""},
      {{QString::fromStdString(root + "roms/notes.txt")}, 2, "", "", "is not a ROM archive (a .zip file) or a folder"},
      {{QString::fromStdString(root + "roms/zip")}, 2, "", "", "is not a ROM archive"},
      {{QString::fromStdString(root + "roms"), QString::fromStdString(root + "roms/more")}, 2, "", "",
       "one ROM archive or folder at most"},
      {{"--bogus", QString::fromStdString(root + "roms")}, 2, "", "", "Unknown option 'bogus'"},
  };
  for (const Row& r : rows) {
    std::ostringstream out, err;
    zt::app::StartRequest start;
    const std::optional<int> code = zt::app::HandleCommandLine(QStringList{"zentrox-manager"} + r.args, out, err, &start);
    const std::string what = r.args.join(' ').toStdString();
    EXPECT_EQ(code, r.code) << what;
    EXPECT_EQ(start.romDir, r.romDir) << what;
    EXPECT_EQ(start.game, r.game) << what;
    EXPECT_EQ(out.str(), "") << what;
    if (*r.err) {
      EXPECT_NE(err.str().find(r.err), std::string::npos) << what << ": " << err.str();
      EXPECT_NE(err.str().find(kUsage), std::string::npos) << what << ": " << err.str();
    } else {
      EXPECT_EQ(err.str(), "") << what;
    }
  }
  // A relative name is taken from the current folder.
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path() + "/roms"));
  std::ostringstream out, err;
  zt::app::StartRequest start;
  EXPECT_EQ(zt::app::HandleCommandLine({"zentrox-manager", "Blue_Moon.zip"}, out, err, &start), std::nullopt);
  QDir::setCurrent(here);
  EXPECT_EQ(start.romDir, QFile::encodeName(QDir(dir.path() + "/roms").canonicalPath()).toStdString() + "/");
  EXPECT_EQ(start.game, "Blue_Moon.zip");
}

// A folder or archive whose name is not UTF-8 opens by its bytes, as the
// program's own arguments give it.
TEST(CommandLine, NameThatIsNotTextOpensByItsBytes) {
  App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/r\xe9tro";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  { std::ofstream(folder + "/Blue_Moon.zip") << "zip"; }
  struct Row {
    std::string arg;
    std::string romDir, game;
  };
  const Row rows[] = {{folder, folder + "/", ""}, {folder + "/Blue_Moon.zip", folder + "/", "Blue_Moon.zip"}};
  for (const Row& r : rows) {
    std::string name = "zentrox-manager", arg = r.arg;
    char* argv[] = {name.data(), arg.data(), nullptr};
    zt::app::StartRequest start;
    testing::internal::CaptureStderr();
    const std::optional<int> code = zt::app::HandleCommandLine(2, argv, start);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, std::nullopt) << r.arg << ": " << err;
    EXPECT_EQ(start.romDir, r.romDir) << r.arg;
    EXPECT_EQ(start.game, r.game) << r.arg;
  }
  std::filesystem::remove_all(folder);  // QTemporaryDir cannot name it
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  EXPECT_STREQ(zt::app::ProgramVersion(), ZT_PROJECT_VERSION);
}

TEST(CommandLine, HelpNamesTheUserSkinFolder) {
  App();
  std::ostringstream out, err;
  zt::app::HandleCommandLine({"zentrox-manager", "--help"}, out, err);
  EXPECT_NE(out.str().find("Usage: zentrox-manager [options]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("zentrox-manager/Skins/"), std::string::npos) << out.str();
}

// The real program: each of these ends by itself (no window, no message
// loop) with its code, and writes no settings; with no display at all, as
// in a terminal without one.
TEST(CommandLine, RealProgramEndsWithoutWindowOrSettings) {
  App();
  const QString program = qEnvironmentVariable("ZT_BIN_DIR") + "/zentrox-manager";
  const QString hive = qEnvironmentVariable("XDG_CONFIG_HOME") + "/zentrox-manager/registry.reg";
  ASSERT_FALSE(qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
  static constexpr const char* kNoDisplay =
      "zentrox-manager: cannot open a display: no display is set (DISPLAY and WAYLAND_DISPLAY are unset)\n";
  struct Run { QStringList args; int code; const char* out; const char* err; };
  const Run runs[] = {{{"--version"}, 0, "zentrox-manager " ZT_PROJECT_VERSION "\n", ""},
                      {{"--help"}, 0, "--version", ""},
                      {{"--no-such-option"}, 2, "", "Unknown option 'no-such-option'"},
                      {{"stray-word"}, 2, "", kUsage},
                      // No display at all: one line, not Qt's abort, saying so.
                      {{}, 1, "", kNoDisplay},
                      {{"-platform", "xcb"}, 1, "", kNoDisplay}};
  for (const Run& r : runs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(display);
    p.setProcessEnvironment(env);
    p.start(program, r.args);
    ASSERT_TRUE(p.waitForStarted(10000)) << program.toStdString();
    const bool ended = p.waitForFinished(60000);
    if (!ended) p.kill(), p.waitForFinished();
    const std::string what = r.args.join(' ').toStdString();
    ASSERT_TRUE(ended) << what << ": the program kept running";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
    EXPECT_EQ(p.exitCode(), r.code) << what;
    const std::string out = p.readAllStandardOutput().toStdString();
    const std::string err = p.readAllStandardError().toStdString();
    if (*r.out) EXPECT_NE(out.find(r.out), std::string::npos) << what << ": " << out;
    else EXPECT_EQ(out, "") << what;
    if (*r.err) {
      EXPECT_NE(err.find(r.err), std::string::npos) << what << ": " << err;
    }
    if (r.code == 1) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_FALSE(QFile::exists(hive)) << what << ": settings were written";
  }
}

// A display named but not there: the same one line, naming it.
TEST(CommandLine, UnreachableDisplayIsOneLine) {
  App();
  const QString program = qEnvironmentVariable("ZT_BIN_DIR") + "/zentrox-manager";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.remove("WAYLAND_DISPLAY");
  env.insert("DISPLAY", ":917");
  p.setProcessEnvironment(env);
  p.start(program, {});
  ASSERT_TRUE(p.waitForFinished(60000));
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1) << err;
  EXPECT_EQ(err.rfind("zentrox-manager: cannot open a display: ", 0), 0u) << err;
  EXPECT_NE(err.find(":917"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

} // namespace
