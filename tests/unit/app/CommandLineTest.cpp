// --help, --version and unknown options: what is printed, the exit code, and
// that the real program ends without a window or a settings file.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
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

const Case kCases[] = {
    {{}, std::nullopt, "", ""},
    {{"game.zip"}, std::nullopt, "", ""},  // arguments that are no options are left alone, as before
    {{"--version"}, 0, "zentrox-manager " ZT_PROJECT_VERSION "\n", ""},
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
  struct Run { QStringList args; int code; const char* out; const char* err; };
  const Run runs[] = {{{"--version"}, 0, "zentrox-manager " ZT_PROJECT_VERSION "\n", ""},
                      {{"--help"}, 0, "--version", ""},
                      {{"--no-such-option"}, 2, "", "Unknown option 'no-such-option'"}};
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
    EXPECT_FALSE(QFile::exists(hive)) << what << ": settings were written";
  }
}

} // namespace
