// TAppExec with real child processes: properties, error texts in three
// languages, the command line, the folder change, the program search and the
// wait, with and without a Qt event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <tuple>

#include "TestSupport.h"
#include "launch/appexec.h"
#include "platform/Paths.h"
#include "platform/Process.h"

using namespace test_support;

namespace {

// The arguments are appended unquoted, so a path among them that holds a blank would reach the
// probe as several arguments.
std::string Probe(const std::string& args) {
  return std::string(kProbe) + " " + args;
}

// Runs `exec` and returns the EAppExecWinExec text; fails the test when none is raised.
std::string RunFailure(TAppExec& exec) {
  // An exception that is not an EAppExecWinExec passes through to GoogleTest, which reports it as
  // a failure of the calling test.
  try {
    exec.RunExe();
  } catch (const EAppExecWinExec& e) {
    return e.what();
  }
  // ADD_FAILURE does not end the test: the caller goes on with an empty text, so its own
  // comparison fails as well.
  ADD_FAILURE() << "RunExe did not raise EAppExecWinExec";
  return {};
}

TEST(AppExec, StartsWithTheDocumentedDefaults) {
  TAppExec exec;
  EXPECT_TRUE(exec.ChangeDir());
  EXPECT_EQ(exec.ErrNo(), 0);
  EXPECT_EQ(exec.ExeName(), "");
  EXPECT_TRUE(exec.ExeParams().empty());
  EXPECT_EQ(exec.ExePath(), "");
  EXPECT_EQ(exec.Language(), lgFrench);
  EXPECT_EQ(exec.PriorityClass(), pcNormal);
  EXPECT_FALSE(exec.Wait());
  EXPECT_EQ(exec.WindowState(), wsNormal);
  EXPECT_EQ(exec.ShowWindowCode(), 1);
  // ErrNo starts at 0, and code 0 has an error text of its own rather than "No error", here in the
  // default language.
  EXPECT_EQ(exec.ErrNoText(), "Système dépassé en capacité mémoire, exécutable corrompu, ou réallocations invalides");
}

TEST(AppExec, IsFreedWithItsOwner) {
  auto owner = std::make_unique<QObject>();
  // QPointer turns null when its object is destroyed, so the check below sees the deletion without
  // touching freed memory. The plain new is matched by the delete that the owner does for its
  // children.
  QPointer<TAppExec> exec = new TAppExec(owner.get());
  owner.reset();
  EXPECT_TRUE(exec.isNull());
}

TEST(AppExec, ExePathDropsOneTrailingSlashButKeepsTheRoot) {
  // One slash goes, not all of them: "/a//" is stored as "/a/". In "/" the trailing slash is the
  // whole path, so it stays.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/", "/"}, {"/a/b/", "/a/b"}, {"/a/b", "/a/b"}, {"", ""}, {"/a//", "/a/"}, {"rel/", "rel"}};
  for (const auto& [given, stored] : cases) {
    TAppExec exec;
    // A path is stored first so that the "" case proves that an empty value replaces the old one
    // instead of being ignored.
    exec.SetExePath("/before");
    exec.SetExePath(given);
    EXPECT_EQ(exec.ExePath(), stored) << "given " << given;
  }
}

// The codes are those of the Win32 ShowWindow call: 1 normal, 2 minimized, 3 maximized.
TEST(AppExec, WindowStateSetsTheShowWindowCode) {
  TAppExec exec;
  exec.SetWindowState(wsMaximized);
  EXPECT_EQ(exec.ShowWindowCode(), 3);
  exec.SetWindowState(wsMinimized);
  EXPECT_EQ(exec.ShowWindowCode(), 2);
  exec.SetWindowState(wsNormal);
  EXPECT_EQ(exec.ShowWindowCode(), 1);
}

TEST(AppExec, ExeParamsAreCopied) {
  std::vector<std::string> lines = {"-a", "-b"};
  TAppExec exec;
  exec.SetExeParams(lines);
  // The caller's list grows after the setter has run; if the object had kept a reference to it,
  // "-c" would show up below.
  lines.push_back("-c");
  EXPECT_EQ(exec.ExeParams(), (std::vector<std::string>{"-a", "-b"}));
}

struct TextCase {
  int32_t code;
  const char* english;
  const char* french;
  const char* italian;
};

TEST(AppExec, ErrorTextsInTheThreeLanguages) {
  // As with the result of WinExec, values above 31 count as success, so 32, the lowest of them,
  // and 259 both read as "No error".
  const std::vector<TextCase> cases = {
      {-1, "No execution", "Pas d'exécution", "Non eseguito"},
      {2, "File was not found", "Fichier non trouvé", "File non trovato"},
      {3, "Path was not found", "Chemin non trouvé", "Path non trovato"},
      {8, "There was insufficient memory to start the application", "Mémoire insuffisante pour démarrer l'application",
       "Non c'e' abbastanza memoria per lanciare l'applicazione"},
      {11, "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE image",
       "Exécutable invalide, application non Windows, ou erreur dans l'image du fichier .EXE",
       "File eseguibile invalido. Potrebbe non essere un'applicazione per Windows o c'e' un errore nell'immagine .EXE "},
      {16, "Attempt to load second instance of an executable containing multiple data segments not marked read-only",
       "Tentative de chargement d'une seconde instance d'un exécutable contenant plusieurs segments de données non "
       "marqués en lecture seule",
       "E' stato fatto un tentativo per caricare una seconda volta un eseguibile che contiene segmenti di dati multipli "
       "non marcati Sola Lettura"},
      {21, "Application requires 32-bit extensions", "Application nécessitant des extensions 32-bit",
       "L'Applicazione richiede l'installazione delle estensioni a 32-Bit"},
      {32, "No error", "Pas d'erreur", "Nessun errore"},
      {259, "No error", "Pas d'erreur", "Nessun errore"},
  };
  TAppExec exec;
  for (const TextCase& c : cases) {
    // TextForCode is static and takes no language, so the choice made through this instance
    // reaches it by state that the class shares.
    exec.SetLanguage(lgEnglish);
    EXPECT_EQ(TAppExec::TextForCode(c.code), c.english) << c.code;
    exec.SetLanguage(lgFrench);
    EXPECT_EQ(TAppExec::TextForCode(c.code), c.french) << c.code;
    exec.SetLanguage(lgItaliano);
    EXPECT_EQ(TAppExec::TextForCode(c.code), c.italian) << c.code;
  }
}

TEST(AppExec, CodesOutsideTheTableHaveNoText) {
  TAppExec exec;
  exec.SetLanguage(lgEnglish);
  // These lie below -1 or in the gaps between codes that have a text. The loop adds 22 to 31, the
  // stretch that ends just before "No error" begins at 32.
  std::vector<int32_t> codes = {1, 4, 7, 9, 17, 18, -2, -1000};
  for (int32_t c = 22; c <= 31; ++c) codes.push_back(c);
  for (int32_t code : codes) EXPECT_EQ(TAppExec::TextForCode(code), "") << code;
}

TEST(AppExec, LanguageSetOnOneInstanceChangesTheTextsOfAll) {
  // Both instances exist before the first change, so each text read below shows a change made
  // through the other one.
  TAppExec a;
  TAppExec b;
  b.SetLanguage(lgItaliano);
  EXPECT_EQ(a.ErrNoText(), "Il sistema non dispone di memoria sufficiente, il file eseguibile e' danneggiato, od i "
                           "riferimenti sono sbagliati");
  a.SetLanguage(lgEnglish);
  EXPECT_EQ(b.ErrNoText(), "System was out of memory, executable file was corrupt, or relocations were invalid");
  // A value outside the three keeps the texts.
  a.SetLanguage(static_cast<TLanguage>(7));
  EXPECT_EQ(b.ErrNoText(), "System was out of memory, executable file was corrupt, or relocations were invalid");
}

TEST(AppExec, AMissingProgramIsFileNotFound) {
  TAppExec exec;
  exec.SetLanguage(lgEnglish);
  exec.SetExeName("zt-no-such-program-anywhere /C ZtMan.BaT");
  EXPECT_EQ(RunFailure(exec), "File was not found");
  EXPECT_EQ(exec.ErrNo(), 2);
  // The texts of another instance's language.
  TAppExec other;
  other.SetLanguage(lgItaliano);
  EXPECT_EQ(RunFailure(exec), "File non trovato");
}

TEST(AppExec, StartFailuresCarryTheTextOfTheirCode) {
  TempFolder dir;
  WriteFile(dir / "plain", "text");
  // This file has every owner permission, so its start fails on the content, with code 11. "plain"
  // is written without asking for the execute right and fails with code 5.
  WriteFile(dir / "garbage.exe", "\x01\x02 no program", std::filesystem::perms::owner_all);
  struct Case {
    std::string name;
    int32_t code;
    std::string text;
  };
  // A path whose folder is missing gives 3, unlike a bare name that the search does not find,
  // which gives 2. An empty name counts as a file not found too.
  const std::vector<Case> cases = {
      {dir / "missing-folder/prog", 3, "Path was not found"},
      {dir / "plain", 5, "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error"},
      {dir / "garbage.exe", 11,
       "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE image"},
      {"", 2, "File was not found"},
  };
  // One object runs all the rows, so each row also shows that the code of the failure before it is
  // replaced.
  TAppExec exec;
  exec.SetLanguage(lgEnglish);
  for (const Case& c : cases) {
    exec.SetExeName(c.name);
    EXPECT_EQ(RunFailure(exec), c.text) << c.name;
    EXPECT_EQ(exec.ErrNo(), c.code) << c.name;
  }
}

TEST(AppExec, CommandLineIsExeNameThenEachParamAfterOneBlank) {
  TAppExec exec;
  exec.SetExeName("command.com /C ZtMan.BaT");
  EXPECT_EQ(exec.CommandLine(), "command.com /C ZtMan.BaT");
  // An empty parameter still brings its blank, hence the two blanks after "-v". No quotes are
  // added around "two words", so a caller who wants it to arrive as one argument must quote it.
  exec.SetExeParams({"-v", "", "two words"});
  EXPECT_EQ(exec.CommandLine(), "command.com /C ZtMan.BaT -v  two words");
}

TEST(AppExec, TheChildGetsTheArgumentsSplitByTheWindowsRules) {
  TempFolder dir;
  const std::string report = dir / "report";
  TAppExec exec;
  exec.SetWait(true);
  exec.SetExeName(Probe("report " + report));
  // The quotes around the first parameter keep its blank and are then dropped. The second is a,
  // three backslashes, a quote and b: the first two backslashes become one, and the third makes
  // the quote literal, so the child gets a\"b.
  exec.SetExeParams({"\"two words\"", "a\\\\\\\"b", "plain"});
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 0);
  auto r = ReadReport(report);
  // The first argument is the program name as it was written in the command line, not the path
  // where it was found.
  EXPECT_EQ(r["arg"], (std::vector<std::string>{kProbe, "report", report, "two words", "a\\\"b", "plain"}));
}

TEST(AppExec, CommandLinesOfMoreThan511CharactersAreRefused) {
  TempFolder dir;
  KeepCurrentFolder keep;
  const std::string before = zt::platform::CurrentFolder();
  const std::string report = dir / "report";
  TAppExec exec;
  exec.SetLanguage(lgEnglish);
  exec.SetWait(true);
  exec.SetExeName(Probe("report " + report));
  exec.SetExePath(dir.path());
  const size_t base = exec.CommandLine().size() + 1;  // one blank before the padding param
  // The padding lengths below are unsigned differences, so a very long temporary path must stop
  // the test here rather than wrap around.
  ASSERT_LT(base, 500u);

  // With base counting the blank, n padding characters make a line of base + n. If base were 100,
  // 412 of them would give 512, one more than is allowed.
  exec.SetExeParams({std::string(512 - base, 'x')});
  ASSERT_EQ(exec.CommandLine().size(), 512u);
  const std::string text = RunFailure(exec);
  // The message has to name both the length that was given and the limit.
  EXPECT_NE(text.find("512"), std::string::npos) << text;
  EXPECT_NE(text.find("511"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(report)) << "nothing may run";
  EXPECT_EQ(zt::platform::CurrentFolder(), before) << "the folder may not change either";

  // The same object is used again at exactly the limit, so this also shows that a refusal does not
  // spoil the next run.
  exec.SetExeParams({std::string(511 - base, 'x')});
  ASSERT_EQ(exec.CommandLine().size(), 511u);
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 0);
  EXPECT_TRUE(std::filesystem::exists(report));
}

TEST(AppExec, WithoutWaitRunExeReturnsAtOnceWithErrNoZero) {
  TempFolder dir;
  const std::string done = dir / "done";
  TAppExec exec;
  // The probe creates the file only after 1500 ms. That delay is what lets the check after RunExe
  // tell an immediate return from a wait.
  exec.SetExeName(Probe("touch 1500 " + done));
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 0);
  EXPECT_FALSE(std::filesystem::exists(done)) << "RunExe waited for the child";
  // This also waits the child out before the folder it writes to goes out of scope.
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(done); })) << "the child did not run on";
}

TEST(AppExec, ACommandStartedAheadIsTheOneRunExeLetsGoOn) {
  TempFolder dir;
  const std::string log = dir / "log";
  TAppExec exec;
  exec.SetWait(true);
  exec.SetExeName(Probe("gate " + log));
  exec.SetExePath(dir.path());
  // The child is started here but held at a gate. RunExe opens the gate when the command, folder,
  // window state and priority are still those it was started with.
  exec.StartAhead();
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 3);
  // One child ran, and it was the one waiting at its gate.
  EXPECT_EQ(ReadFile(log), "opened\n");
}

// One setting changed between StartAhead and RunExe. The change is a plain function pointer, so
// its lambdas cannot capture and get the test's folder as an argument. The text in what becomes
// part of the test name and may hold only letters, digits and underscores.
struct AheadChange {
  const char* what;
  void (*change)(TAppExec& exec, const TempFolder& dir);
};

class AppExecAheadChanged : public ::testing::TestWithParam<AheadChange> {};

TEST_P(AppExecAheadChanged, EndsTheCommandStartedAheadUnrunAndStartsAnother) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "other");
  const std::string log = dir / "log";
  TAppExec exec;
  exec.SetWait(true);
  exec.SetExeName(Probe("gate " + log));
  exec.SetExePath(dir.path());
  exec.StartAhead();
  GetParam().change(exec, dir);
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 3);
  // The held child logs "closed" as it ends without running; its replacement is started without a
  // gate and logs "no gate". The order shows that the first had ended before the second wrote, and
  // the exit code 3 is the second one's.
  EXPECT_EQ(ReadFile(log), "closed\nno gate\n");
}

INSTANTIATE_TEST_SUITE_P(
    AppExec, AppExecAheadChanged,
    ::testing::Values(AheadChange{"CommandLine", [](TAppExec& e, const TempFolder&) { e.SetExeParams({"x"}); }},
                      AheadChange{"Folder", [](TAppExec& e, const TempFolder& d) { e.SetExePath(d / "other"); }},
                      AheadChange{"WindowState", [](TAppExec& e, const TempFolder&) { e.SetWindowState(wsMaximized); }},
                      AheadChange{"Priority", [](TAppExec& e, const TempFolder&) { e.SetPriorityClass(pcIdle); }}),
    [](const ::testing::TestParamInfo<AheadChange>& info) { return std::string(info.param.what); });

TEST(AppExec, ACommandStartedAheadHasEndedUnrunOnceDroppedStoppedOrFreed) {
  TempFolder dir;
  const std::string log = dir / "log";
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // Each round needs a log of its own. In the first round there is no file yet, which remove
    // reports by returning false, not by throwing.
    std::filesystem::remove(log);
    auto exec = std::make_unique<TAppExec>();
    exec->SetExeName(Probe("gate " + log));
    exec->StartAhead();
    if (way == 0) exec->DropAhead();
    if (way == 1) exec->AskToStop();
    if (way == 2) exec.reset();
    // The log is read without polling, so each of the three ways must not return before the held
    // child has written its line and gone.
    EXPECT_EQ(ReadFile(log), "closed\n");
  }
}

TEST(AppExec, ChangeDirGivesExePathToTheChildAndLeavesOurFolderAlone) {
  TempFolder dir;
  KeepCurrentFolder keep;
  std::filesystem::create_directory(dir / "Zentrox.Man");
  // The child reports its folder with symbolic links resolved, so the expected paths must be
  // canonical too, in case the temporary folder is reached through a link.
  const std::string work = std::filesystem::canonical(dir / "Zentrox.Man").string();
  const std::string ours = std::filesystem::canonical(dir.path()).string();
  std::filesystem::current_path(ours);
  const std::string report = dir / "report";
  TAppExec exec;
  exec.SetWait(true);
  exec.SetExeName(Probe("report " + report));
  // The folder given in another letter case is found all the same.
  exec.SetExePath(ours + "/zentrox.man/");
  exec.RunExe();
  EXPECT_EQ(ReadReport(report)["cwd"], std::vector<std::string>{work});
  EXPECT_EQ(zt::platform::CurrentFolder(), ours) << "the program's own folder moved";

  // ChangeDir off: the child runs in our folder.
  exec.SetChangeDir(false);
  // ExePath is still set, so it is the switch alone that keeps the child out of that folder.
  exec.RunExe();
  EXPECT_EQ(ReadReport(report)["cwd"], std::vector<std::string>{ours});
  EXPECT_EQ(zt::platform::CurrentFolder(), ours);
}

TEST(AppExec, AFolderThatCannotBeEnteredRaisesEAppExecChDirAndStartsNothing) {
  TempFolder dir;
  KeepCurrentFolder keep;
  const std::string report = dir / "report";
  TAppExec exec;
  exec.SetExeName(Probe("report " + report));
  exec.SetExePath(dir / "missing");
  // RunFailure does not serve here, since it looks for EAppExecWinExec and a folder that cannot be
  // entered raises another type.
  try {
    exec.RunExe();
    ADD_FAILURE() << "no EAppExecChDir";
  } catch (const EAppExecChDir& e) {
    EXPECT_NE(std::string(e.what()).find(dir / "missing"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(report));
}

TEST(AppExec, PriorityWindowStateAndSessionReachTheChild) {
  TempFolder dir;
  const std::string report = dir / "report";
  TAppExec exec;
  exec.SetWait(true);
  exec.SetExeName(Probe("report " + report));
  exec.SetPriorityClass(pcIdle);
  exec.SetWindowState(wsMaximized);
  exec.RunExe();
  auto r = ReadReport(report);
  // 19 is the weakest priority that Linux has.
  EXPECT_EQ(r["nice"], std::vector<std::string>{"19"});
  EXPECT_EQ(r["window"], std::vector<std::string>{"maximized"});
  // A session id equal to the process id means that the child leads a session of its own, apart
  // from the one of this program.
  EXPECT_EQ(r["session"], r["pid"]);

  exec.SetPriorityClass(pcHigh);
  exec.SetWindowState(wsMinimized);
  exec.RunExe();
  r = ReadReport(report);
  ASSERT_EQ(r["nice"].size(), 1u);
  // Going below 0 needs a privilege that the test may not have, so no exact value is asked for.
  EXPECT_LE(std::stoi(r["nice"][0]), 0) << "high priority is at most the normal nice value";
  EXPECT_EQ(r["window"], std::vector<std::string>{"minimized"});
}

TEST(AppExec, TheProgramFolderComesBeforePathAndTheCurrentFolderIsNeverSearched) {
  TempFolder dir;
  KeepCurrentFolder keep;
  std::filesystem::create_directory(dir / "bin");
  // The scripts exit with numbers of their own, so the exit code tells which file ran: 42 would
  // mean that PATH won over the program folder.
  WriteScript(dir / "bin/" + kProbe, 42);
  WriteScript(dir / "bin/zt-path-only", 43);
  WriteScript(dir / "zt-cwd-only", 44);
  // Both "." and the empty entry between the two colons mean the current folder by the usual PATH
  // rules, so the search has to skip them on purpose.
  ScopedEnv path("PATH", (dir / "bin") + ":.::/usr/bin:/bin");
  TAppExec exec;
  exec.SetLanguage(lgEnglish);
  exec.SetWait(true);
  exec.SetExePath(dir.path());

  exec.SetExeName(Probe("exit 7"));
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 7) << "the program folder's probe runs, not the one on PATH";

  exec.SetExeName("zt-path-only");
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 43);

  exec.SetExeName("zt-cwd-only");
  // The script lies in the folder given as ExePath, where the child would run, and still must not
  // be found.
  EXPECT_EQ(RunFailure(exec), "File was not found");
  EXPECT_EQ(exec.ErrNo(), 2);
}

// Children that the system reaps by itself (SIGCHLD ignored) leave no exit
// code to read: the wait reports that as a failure, not as an exit code.
class IgnoredChildSignal final {
 public:
  // With SIGCHLD ignored, Linux discards a child's status as it ends, and waiting for that child
  // then fails.
  IgnoredChildSignal() { old_ = std::signal(SIGCHLD, SIG_IGN); }
  // The setting belongs to the whole process, so the old handler must come back or later tests
  // could not read exit codes either.
  ~IgnoredChildSignal() { std::signal(SIGCHLD, old_); }

 private:
  void (*old_)(int) = SIG_DFL;
};

// A test that may make an application object of its own, freed when it ends.
class OwnApplication : public ::testing::Test {
 protected:
  void StartApplication() { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
  // A process can have only one application object at a time, so this one must be gone before the
  // next test makes its own.
  void TearDown() override { app_.reset(); }

  // QCoreApplication keeps a reference to argc and uses argv for as long as it lives. These
  // members stand before app_ so that they are destroyed after it.
  int argc_ = 1;
  char name_[8] = "test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

// The wait in a Qt event loop.
class AppExecWithApp : public OwnApplication {
 protected:
  void SetUp() override { StartApplication(); }
};

TEST_F(AppExecWithApp, TimersKeepTickingWhileTheWaitReturnsTheExitCode) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  bool posted = false;
  // This is queued before RunExe and no other loop runs in the test, so it can fire only if the
  // wait itself dispatches events.
  QTimer::singleShot(0, [&] { posted = true; });

  TAppExec exec;
  exec.SetWait(true);
  exec.SetExeName(Probe("sleep 500 9"));
  const auto start = std::chrono::steady_clock::now();
  exec.RunExe();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(exec.ErrNo(), 9);
  EXPECT_GE(elapsed, std::chrono::milliseconds(450)) << "the wait ended before the child";
  EXPECT_TRUE(posted);
  // A wait of 500 ms has room for about 50 ticks of 10 ms; asking for 10 leaves slack for a loaded
  // machine.
  EXPECT_GE(ticks, 10) << "the timer did not tick during the wait";
}

TEST_F(AppExecWithApp, AnApplicationQuittingDuringTheWaitStillWaitsForTheChild) {
  TempFolder dir;
  const std::string done = dir / "done";
  // exit() ends every event loop of the thread, as a quit during the main loop does.
  QTimer::singleShot(50, app_.get(), [] { QCoreApplication::exit(0); });
  int ticksAfterQuit = 0;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticksAfterQuit; });
  timer.start();

  TAppExec exec;
  exec.SetWait(true);
  exec.SetExeName(Probe("touch 400 " + done));
  exec.RunExe();
  EXPECT_EQ(exec.ErrNo(), 0);
  EXPECT_TRUE(std::filesystem::exists(done)) << "RunExe returned before the child ended";
  // The count starts before the quit, but at 20 ms a tick only about two fit into the first 50 ms,
  // so five cannot be reached unless ticks go on afterwards.
  EXPECT_GE(ticksAfterQuit, 5) << "events were not dispatched after the quit";
}

// The wait gives the same exit codes and failures with and without an
// application object (that is, with and without a Qt event loop to run).
enum class Loop { kNone, kApplication };

struct WaitCase {
  const char* name;
  std::string args;
  bool childSignalIgnored;  // children reaped by the system: no exit code to read
  int32_t code;
  const char* error;        // the EAppExecWinExec text, or null when none is raised
};

// A child ended by a signal gives 128 plus the signal's number, as in a shell: 137 for SIGKILL (9)
// and 143 for SIGTERM (15). 255 is the highest code a process can exit with.
const std::vector<WaitCase> kWaitCases = {
    {"Exit0", "exit 0", false, 0, nullptr},
    {"Exit9", "exit 9", false, 9, nullptr},
    {"Exit255", "exit 255", false, 255, nullptr},
    {"Killed", "signal " + std::to_string(SIGKILL), false, 128 + SIGKILL, nullptr},
    {"Terminated", "signal " + std::to_string(SIGTERM), false, 128 + SIGTERM, nullptr},
    {"ExitCodeUnreadable", "sleep 100 0", true, 6, "Library required separate data segments for each task"},
};

class AppExecWait : public OwnApplication, public ::testing::WithParamInterface<std::tuple<Loop, WaitCase>> {
 protected:
  void SetUp() override {
    if (std::get<0>(GetParam()) == Loop::kApplication) StartApplication();
    // An application object left over from elsewhere would give the kNone cases an event loop and
    // make them prove nothing, so the test stops here.
    ASSERT_EQ(QCoreApplication::instance() != nullptr, app_ != nullptr);
  }
};

TEST_P(AppExecWait, GivesTheExitCodeOrRaisesItsText) {
  const WaitCase& c = std::get<1>(GetParam());
  TAppExec exec;
  exec.SetLanguage(lgEnglish);
  exec.SetWait(true);
  // The same object ran a child before: nothing of that run stays.
  exec.SetExeName(Probe("exit 3"));
  exec.RunExe();
  ASSERT_EQ(exec.ErrNo(), 3);
  // The guard is made only after the first run, which needs its exit code, and only for the row
  // that asks for it. It then lasts to the end of the test.
  std::optional<IgnoredChildSignal> ignored;
  if (c.childSignalIgnored) ignored.emplace();
  exec.SetExeName(Probe(c.args));
  if (c.error)
    EXPECT_EQ(RunFailure(exec), c.error);
  else
    exec.RunExe();
  // In the unreadable case the child itself exits with 0 and the run before gave 3, so a 6 here
  // can come only from the failed wait.
  EXPECT_EQ(exec.ErrNo(), c.code);
}

// Each of the six cases runs with both kinds of loop, which makes twelve tests with names such as
// NoApplication_Exit9.
INSTANTIATE_TEST_SUITE_P(BothLoops, AppExecWait,
                         ::testing::Combine(::testing::Values(Loop::kNone, Loop::kApplication),
                                            ::testing::ValuesIn(kWaitCases)),
                         [](const ::testing::TestParamInfo<AppExecWait::ParamType>& info) {
                           return std::string(std::get<0>(info.param) == Loop::kNone ? "NoApplication_"
                                                                                     : "Application_") +
                                  std::get<1>(info.param).name;
                         });

} // namespace
