// Process creation of the platform layer: the Windows command-line rules, the
// program search, error codes, and children that are waited for, watched and
// left to run on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <sys/resource.h>

#include "platform/Paths.h"
#include "platform/Process.h"
#include "TestSupport.h"

using namespace zt::platform;
using namespace test_support;

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> args;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  // The C++ literals double each backslash. The 3-backslash case really holds three and a quote:
  // the first two give one backslash, the third makes the quote literal, and the argument is a,
  // backslash, quote, b. The program name in front follows simpler rules, where a backslash never
  // escapes a quote.
  const std::vector<SplitCase> cases = {
      {"command.com /C ZtMan.BaT", {"command.com", "/C", "ZtMan.BaT"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {"", {}},
      {"   ", {}},
      {"\"C:\\Program Files\\x.exe\" arg", {"C:\\Program Files\\x.exe", "arg"}},
      {"C:\\dir\\\"x y\" z", {"C:\\dir\\\"x", "y z"}},  // the name: a quote is plain when it starts without one
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},                      // backslashes not before a quote are plain
      {"p a\\\"b", {"p", "a\"b"}},                               // 1 backslash + quote: literal quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},                       // 2 backslashes + quote: one backslash, grouping
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},                         // 3 backslashes + quote: one backslash, literal quote
      {"p \"\"", {"p", ""}},                                     // an empty quoted argument is kept
      {"p \"a\"\"b\"", {"p", "a\"b"}},                           // "" inside quotes: a literal quote
      {"p \"a\"\"b c\"", {"p", "a\"b", "c"}},                    // ... which also ends the quoted part
      {"p \"open end", {"p", "open end"}},
      {"p trailing\\", {"p", "trailing\\"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << "line: " << c.line;
}

TEST(Win32Error, MapsErrnoToTheLauncherCodes) {
  // Several errno values share a code, so the mapping cannot be turned back: ENOTDIR and
  // ENAMETOOLONG both give 3.
  const std::vector<std::pair<int, int>> cases = {{0, 0},        {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3},
                                                  {EACCES, 5},   {EPERM, 5},  {ETXTBSY, 5}, {ENOMEM, 8},
                                                  {EAGAIN, 8},   {ENOEXEC, 11}, {EINVAL, 11}, {ECHILD, 6}, {EIO, 31}};
  // Nothing may come out as 32 or above, which the launcher's texts call "No error".
  for (int err = 1; err < 200; ++err) EXPECT_LT(Win32Error(err), 32) << "errno " << err;
  // The loop above only sets an upper limit. This one pins the exact codes, with 0 for success,
  // which that range leaves out.
  for (const auto& [err, code] : cases) EXPECT_EQ(Win32Error(err), code) << "errno " << err;
}

class FindProgramTest : public ::testing::Test {
 protected:
  // Members go away in reverse order, so `keep` moves the process out of this folder before the
  // folder is deleted.
  TempFolder dir;
  KeepCurrentFolder keep;
  // Joined without a separator, so ExeDir() has to end in a slash.
  std::string own = ExeDir() + kProbe;
};

TEST_F(FindProgramTest, FindsABareNameInTheProgramFolderFirst) {
  // A program of the same name on PATH loses against the program folder.
  WriteScript(dir / kProbe, 42);
  // The script's folder comes first on PATH, so a search that went by PATH alone would return the
  // script and not `own`.
  ScopedEnv path("PATH", dir.path() + ":/usr/bin:/bin");
  // Starts at -1 so that the check for 0 proves a success writes the error too.
  int err = -1;
  EXPECT_EQ(FindProgram(kProbe, err), own);
  EXPECT_EQ(err, 0);
}

TEST_F(FindProgramTest, FindsABareNameOnPathAndWithoutRegardToCase) {
  WriteScript(dir / "Zt-Path-Only", 42);
  // The missing folder in front must be skipped, not end the search.
  ScopedEnv path("PATH", "/nonexistent-zt:" + dir.path());
  int err = -1;
  // The result carries the spelling on disk, not the one asked for; on a case-sensitive file
  // system only that one can be executed.
  EXPECT_EQ(FindProgram("zt-path-only", err), dir / "Zt-Path-Only");
  EXPECT_EQ(FindProgram("ZT-APPEXEC-PROBE", err), own);
}

TEST_F(FindProgramTest, NeverSearchesTheCurrentFolder) {
  WriteScript(dir / "zt-cwd-only", 42);
  // A second script below the current folder gives the relative entry `sub` something to find, so
  // each kind of entry would produce a hit if it were searched.
  std::filesystem::create_directory(dir / "sub");
  WriteScript(dir / "sub/zt-cwd-only", 42);
  std::filesystem::current_path(dir.path());
  // Empty, "." and relative PATH entries all name the current folder or below it.
  ScopedEnv path("PATH", ":.:sub:/usr/bin:");
  int err = 0;
  EXPECT_EQ(FindProgram("zt-cwd-only", err), "");
  EXPECT_EQ(err, ENOENT);
  // A name with a slash is a path, and is taken as such.
  EXPECT_EQ(FindProgram("./zt-cwd-only", err), "./zt-cwd-only");
  EXPECT_EQ(err, 0);
}

// A missing last part is told apart from a missing folder before it: ENOENT becomes 2 in
// Win32Error(), ENOTDIR becomes 3. The system itself answers ENOENT to both, so the difference has
// to be worked out.
TEST_F(FindProgramTest, ReportsWhyAPathCannotBeRun) {
  // WriteFile() sets only read and write for the owner by default; the lack of an execute bit is
  // what makes this EACCES.
  WriteFile(dir / "plain.txt", "data");
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string path;
    int err;
  };
  const std::vector<Case> cases = {
      {dir / "missing", ENOENT},
      {dir / "no-such-folder/prog", ENOTDIR},
      {dir / "plain.txt", EACCES},
      {dir / "folder", EACCES},
  };
  for (const Case& c : cases) {
    // Reset for each case, so an error left by the previous one cannot pass for this one.
    int err = 0;
    EXPECT_EQ(FindProgram(c.path, err), "") << c.path;
    EXPECT_EQ(err, c.err) << c.path;
  }
  int err = 0;
  EXPECT_EQ(FindProgram("", err), "");
  EXPECT_EQ(err, ENOENT);
}

TEST_F(FindProgramTest, ABareNameThatIsOnlyFoundNotExecutableIsAccessDenied) {
  // The name matches but has no execute bit. Such a match must be remembered while the search goes
  // on, or the result would be ENOENT.
  WriteFile(dir / "zt-not-runnable", "#!/bin/sh\n");
  ScopedEnv path("PATH", dir.path());
  int err = 0;
  EXPECT_EQ(FindProgram("zt-not-runnable", err), "");
  EXPECT_EQ(err, EACCES);
}

TEST(SetCurrentFolder, FindsTheFolderWithoutRegardToCaseAndNamesAFailure) {
  TempFolder dir;
  KeepCurrentFolder keep;
  std::filesystem::create_directory(dir / "WorkDir");
  zt::platform::Error error;
  ASSERT_TRUE(SetCurrentFolder(dir / "WORKDIR", &error)) << error.message;
  EXPECT_EQ(CurrentFolder(), std::filesystem::canonical(dir / "WorkDir").string());
  EXPECT_FALSE(SetCurrentFolder(dir / "missing", &error));
  EXPECT_NE(error.message.find(dir / "missing"), std::string::npos) << error.message;
}

TEST(EnterableFolder, GivesTheExactNameOfAFolderAChildCanEnterAndWhyNot) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "WorkDir");
  WriteFile(dir / "file", "x");
  EXPECT_EQ(EnterableFolder(dir / "WORKDIR"), dir / "WorkDir");
  struct Case {
    std::string path;
    int code;
  };
  for (const Case& c : {Case{dir / "missing", ENOENT}, Case{dir / "file", ENOTDIR}}) {
    Error error;
    EXPECT_EQ(EnterableFolder(c.path, &error), "");
    EXPECT_EQ(error.code, c.code) << c.path;
    EXPECT_EQ(error.message, "Cannot make the folder \"" + c.path + "\" the current folder: " + ErrnoText(c.code));
  }
  EXPECT_EQ(EnterableFolder(dir / "missing"), "");  // no error asked for
}

// Children, with a pidfd and with the watcher thread that stands in for one.
class ChildTest : public ::testing::TestWithParam<bool> {
 protected:
  SpawnOptions Probe(std::vector<std::string> args) {
    SpawnOptions o;
    o.program = ExeDir() + kProbe;
    args.insert(args.begin(), kProbe);
    o.args = args;
    o.usePidfd = GetParam();
    return o;
  }
  // The probe started at `gate` (made here): by fork() when `changeNice`,
  // which raises the nice value, else by posix_spawn.
  void SpawnAtGate(std::vector<std::string> args, bool changeNice, StartGate& gate, ChildProcess& child) {
    int err = 0;
    ASSERT_TRUE(gate.Make(err)) << err;
    SpawnOptions o = Probe(std::move(args));
    o.setNice = true;
    o.nice = changeNice ? 19 : ::getpriority(PRIO_PROCESS, 0);
    o.gate = gate.ChildEnd();
    ASSERT_TRUE(ChildProcess::Spawn(o, child, err)) << err;
  }
  TempFolder dir;
};

TEST_P(ChildTest, WaitGivesTheExitCodeOr128PlusTheSignal) {
  // SIGKILL is 9 and gives 137, SIGTERM is 15 and gives 143. 255 is the largest code that an exit
  // status can carry.
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{"exit", "0"}, 0}, {{"exit", "7"}, 7}, {{"exit", "255"}, 255},
      {{"signal", std::to_string(SIGKILL)}, 128 + SIGKILL}, {{"signal", std::to_string(SIGTERM)}, 128 + SIGTERM}};
  for (const auto& [args, code] : cases) {
    ChildProcess child;
    int err = 0;
    ASSERT_TRUE(ChildProcess::Spawn(Probe(args), child, err)) << err;
    // The probe may already have exited here, so Running() has to mean "not reaped yet" rather
    // than "still executing".
    EXPECT_TRUE(child.Running());
    int exitCode = -1;
    ASSERT_TRUE(child.Wait(exitCode, err)) << err;
    EXPECT_EQ(exitCode, code) << args[0] << " " << args[1];
    EXPECT_FALSE(child.Running());
  }
}

TEST_P(ChildTest, ExecFailuresComeBackAsErrno) {
  WriteFile(dir / "garbage.exe", std::string("\x01\x02\x03 not a program", 20), std::filesystem::perms::owner_all);
  std::filesystem::create_directory(dir / "folder");
  // garbage.exe has its execute bit set, so the system gets as far as reading its contents and
  // answers ENOEXEC; without the bit it would be EACCES, as for the folder.
  const std::vector<std::pair<std::string, int>> cases = {
      {dir / "garbage.exe", ENOEXEC}, {dir / "folder", EACCES}, {dir / "missing", ENOENT}};
  for (const auto& [program, expected] : cases) {
    SpawnOptions o;
    o.program = program;
    o.args = {program};
    o.usePidfd = GetParam();
    ChildProcess child;
    int err = 0;
    EXPECT_FALSE(ChildProcess::Spawn(o, child, err)) << program;
    EXPECT_EQ(err, expected) << program;
    // A failed start leaves nothing to wait for in the handle.
    EXPECT_FALSE(child.Running());
  }
}

TEST_P(ChildTest, TryReapDoesNotBlockAndReapsOnceEnded) {
  ChildProcess child;
  int err = 0;
  ASSERT_TRUE(ChildProcess::Spawn(Probe({"sleep", "300", "4"}), child, err));
  int exitCode = -1;
  EXPECT_FALSE(child.TryReap(exitCode, err));
  // False with an error of 0 means "still running"; a real failure would set the error.
  EXPECT_EQ(err, 0);
  // Polling stops at the first true, so the child is reaped exactly once and `exitCode` keeps the
  // value from that call.
  EXPECT_TRUE(WaitUntil([&] { return child.TryReap(exitCode, err); }));
  EXPECT_EQ(exitCode, 4);
  EXPECT_FALSE(child.Running());
}

TEST_P(ChildTest, TheReadyDescriptorWakesAnEventLoopWhenTheChildEnds) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  // The event loop and the notifier need an application object. It keeps a reference to `argc`, so
  // `argc` and `argv` are declared before it and outlive it.
  QCoreApplication app(argc, argv);
  ChildProcess child;
  int err = 0;
  ASSERT_TRUE(ChildProcess::Spawn(Probe({"sleep", "200", "3"}), child, err));
  QEventLoop loop;
  // Declared after `child`, so the notifier is gone before the handle that owns the descriptor.
  QSocketNotifier notifier(child.ReadyFd(), QSocketNotifier::Read);
  bool woken = false;
  QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
    woken = true;
    // The notifier fires for as long as the descriptor is readable, so it is switched off after
    // the first wake-up.
    notifier.setEnabled(false);
    loop.quit();
  });
  // Ends the loop after 10 seconds if no wake-up comes, so the test fails at the next check
  // instead of hanging.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_TRUE(woken);
  int exitCode = -1;
  // Waking up does not reap the child. This single call has to succeed without polling.
  ASSERT_TRUE(child.TryReap(exitCode, err));
  EXPECT_EQ(exitCode, 3);
}

// True while /proc shows the process, zombie or not.
bool ProcessListed(int pid) {
  // An ended process keeps its entry until it is reaped, so a false here shows both that it ended
  // and that it was reaped.
  return std::filesystem::exists("/proc/" + std::to_string(pid));
}

TEST_P(ChildTest, AReleasedChildRunsOnAndLeavesNoZombie) {
  const std::string done = dir / "done";
  int pid = 0;
  {
    ChildProcess child;
    int err = 0;
    ASSERT_TRUE(ChildProcess::Spawn(Probe({"touch", "200", done}), child, err));
    // Taken before Release(), because the test needs the number after the handle has given the
    // child up.
    pid = child.Pid();
    child.Release();
    EXPECT_FALSE(child.Running());
  }
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(done); })) << "the child did not run on";
  EXPECT_TRUE(WaitUntil([&] { return !ProcessListed(pid); })) << "the ended child was not reaped";
}

// Unlike the test above, nothing calls Release(), so the destructor meets a running child. Whether
// the child then ends by itself or is stopped is left open.
TEST_P(ChildTest, AHandleGoingAwayWhileTheChildRunsLeavesNoZombie) {
  int pid = 0;
  {
    ChildProcess child;
    int err = 0;
    ASSERT_TRUE(ChildProcess::Spawn(Probe({"sleep", "100"}), child, err));
    pid = child.Pid();
  }
  EXPECT_TRUE(WaitUntil([&] { return !ProcessListed(pid); }));
}

TEST_P(ChildTest, TheChildGetsItsSessionNiceValueEnvironmentAndNoExtraDescriptors) {
  // Descriptors without close-on-exec in this process must not reach the child.
  std::vector<FILE*> open;
  // fopen() without the "e" flag leaves close-on-exec off, so a plain exec would pass these six
  // on.
  for (int i = 0; i < 6; ++i) open.push_back(std::fopen("/dev/null", "r"));
  const std::string report = dir / "report";
  // The argument with a space must arrive as one, not split again.
  SpawnOptions o = Probe({"report", report, "x y"});
  o.newSession = true;
  o.setNice = true;
  o.nice = 19;
  o.env = {{"ZT_WINDOW_STATE", "maximized"}, {"PATH", "/zt-replaced"}};
  ChildProcess child;
  int err = 0;
  ASSERT_TRUE(ChildProcess::Spawn(o, child, err));
  int exitCode = -1;
  // The report is complete only once the child has ended, so it is read after Wait().
  ASSERT_TRUE(child.Wait(exitCode, err));
  for (FILE* f : open) std::fclose(f);
  ASSERT_EQ(exitCode, 0);

  auto r = ReadReport(report);
  EXPECT_EQ(r["arg"], (std::vector<std::string>{kProbe, "report", report, "x y"}));
  // The leader of a session has its own process id as the session id.
  EXPECT_EQ(r["session"], r["pid"]) << "the child leads a session of its own";
  EXPECT_EQ(r["nice"], std::vector<std::string>{"19"});
  EXPECT_EQ(r["window"], std::vector<std::string>{"maximized"});
  // 0, 1, 2, the report file and the listing of /proc/self/fd itself.
  const std::string fds = r["fds"].empty() ? "" : r["fds"][0];
  EXPECT_EQ(fds, "0 1 2 3 4 ") << fds;
}

TEST_P(ChildTest, ANiceValueThatMayNotBeSetFallsBackWithoutFailing) {
  const std::string report = dir / "report";
  SpawnOptions o = Probe({"report", report});
  o.setNice = true;
  o.nice = -10;  // only allowed to a privileged process
  const int before = ::getpriority(PRIO_PROCESS, 0);
  ChildProcess child;
  int err = 0;
  ASSERT_TRUE(ChildProcess::Spawn(o, child, err));
  // On Linux the nice value belongs to a thread, so a start that changed it in the caller would
  // show here.
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), before) << "the spawning thread keeps its own nice value";
  int exitCode = -1;
  ASSERT_TRUE(child.Wait(exitCode, err));
  EXPECT_EQ(exitCode, 0);
  auto r = ReadReport(report);
  ASSERT_EQ(r["nice"].size(), 1u);
  const int nice = std::stoi(r["nice"][0]);
  // The test may run with or without the privilege: -10 where the system allows it, otherwise a
  // higher value up to 0.
  EXPECT_TRUE(nice == -10 || (nice > -10 && nice <= 0)) << nice;
}

TEST_P(ChildTest, BothWaysOfStartingGiveAFreshChildInItsOwnFolder) {
  // posix_spawn when the nice value stays, fork() when it goes up.
  const std::string folder = dir / "child's folder";
  std::filesystem::create_directory(folder);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  // A blocked signal stays blocked across fork and exec, and an ignored one stays ignored, so a
  // fresh child needs both undone explicitly.
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previous), 0);
  FILE* leaked = std::fopen("/dev/null", "r");
  const std::filesystem::path here = std::filesystem::current_path();
  for (const bool changeNice : {false, true}) {
    SCOPED_TRACE(changeNice ? "fork" : "posix_spawn");
    const std::string report = dir / (changeNice ? "report-fork" : "report-spawn");
    SpawnOptions o = Probe({"report", report});
    o.newSession = true;
    o.setNice = true;
    // Asking for the value this process already has means no change, which selects posix_spawn; 19
    // raises it and selects fork().
    o.nice = changeNice ? 19 : ::getpriority(PRIO_PROCESS, 0);
    o.folder = folder;
    ChildProcess child;
    int err = 0;
    ASSERT_TRUE(ChildProcess::Spawn(o, child, err)) << err;
    int exitCode = -1;
    ASSERT_TRUE(child.Wait(exitCode, err));
    ASSERT_EQ(exitCode, 0);
    auto r = ReadReport(report);
    EXPECT_EQ(r["cwd"], std::vector<std::string>{folder});
    EXPECT_EQ(r["session"], r["pid"]);
    // Sixteen hexadecimal digits stand for 64 signals, with none blocked.
    EXPECT_EQ(r["blocked"], std::vector<std::string>{"0000000000000000"});
    // Of the classic signals none is ignored (the C library's own two real-time
    // signals above them are its business).
    ASSERT_EQ(r["ignored"].size(), 1u);
    // Bit n-1 stands for signal n, so the mask keeps signals 1 to 31. SIGUSR2, usually 12, would
    // show as 0x800.
    EXPECT_EQ(std::stoull(r["ignored"][0], nullptr, 16) & 0x7fffffffull, 0u) << r["ignored"][0];
    EXPECT_EQ(r["fds"], std::vector<std::string>{"0 1 2 3 4 "});
  }
  // The mask and the SIGUSR2 setting outlive the test unless they are put back, and later tests in
  // this process would inherit them.
  std::fclose(leaked);
  ::sigaction(SIGUSR2, &previous, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(std::filesystem::current_path(), here) << "only the child changes its folder";
}

TEST_P(ChildTest, AChildAtAStartGateGoesOnWhenItOpensAndEndsUnrunWhenItCloses) {
  // posix_spawn when the nice value stays, fork() when it goes up.
  for (const bool changeNice : {false, true}) {
    for (const bool open : {true, false}) {
      SCOPED_TRACE(std::string(changeNice ? "fork, " : "posix_spawn, ") + (open ? "opened" : "closed"));
      const std::string log = dir / "log";
      std::filesystem::remove(log);
      StartGate gate;
      ChildProcess child;
      ASSERT_NO_FATAL_FAILURE(SpawnAtGate({"gate", log}, changeNice, gate, child));
      gate.ChildStarted();
      int err = 0;
      if (open) {
        EXPECT_TRUE(gate.Open(err)) << err;
      } else {
        gate.Close();
      }
      int exitCode = -1;
      ASSERT_TRUE(child.Wait(exitCode, err));
      EXPECT_EQ(exitCode, open ? 3 : 0);
      EXPECT_EQ(ReadFile(log), open ? "opened\n" : "closed\n");
    }
  }
}

TEST_P(ChildTest, TheGateIsTheChildsDescriptorThreeAndNoOtherReachesIt) {
  FILE* leaked = std::fopen("/dev/null", "r");
  for (const bool changeNice : {false, true}) {
    SCOPED_TRACE(changeNice ? "fork" : "posix_spawn");
    const std::string report = dir / "report";
    StartGate gate;
    ChildProcess child;
    ASSERT_NO_FATAL_FAILURE(SpawnAtGate({"report", report}, changeNice, gate, child));
    int err = 0;
    int exitCode = -1;
    ASSERT_TRUE(child.Wait(exitCode, err));
    ASSERT_EQ(exitCode, 0);
    // 0, 1, 2, the gate, the report file and the listing of /proc/self/fd itself.
    EXPECT_EQ(ReadReport(report)["fds"], std::vector<std::string>{"0 1 2 3 4 5 "});
  }
  std::fclose(leaked);
}

TEST_P(ChildTest, AChildGivenNoGateIsToldOfNone) {
  // As a program started at a gate itself would have it.
  ::setenv(kStartGateVariable, "3", 1);
  const std::string log = dir / "log";
  ChildProcess child;
  int err = 0;
  const bool started = ChildProcess::Spawn(Probe({"gate", log}), child, err);
  ::unsetenv(kStartGateVariable);
  ASSERT_TRUE(started) << err;
  int exitCode = -1;
  ASSERT_TRUE(child.Wait(exitCode, err));
  EXPECT_EQ(exitCode, 3);
  EXPECT_EQ(ReadFile(log), "no gate\n");
}

TEST(WaitAtStartGate, ForgetsTheGateAndTakesOneNamedButNotThereAsClosed) {
  ::unsetenv(kStartGateVariable);
  EXPECT_EQ(WaitAtStartGate(), GateResult::NoGate);
  for (const char* named : {"", "x", "2", "3x", "99999"}) {
    ::setenv(kStartGateVariable, named, 1);
    EXPECT_EQ(WaitAtStartGate(), GateResult::Closed) << named;
    EXPECT_EQ(std::getenv(kStartGateVariable), nullptr) << named;
  }
  StartGate gate;
  int err = 0;
  ASSERT_TRUE(gate.Make(err)) << err;
  const int fd = ::dup(gate.ChildEnd());
  ASSERT_GE(fd, 0);
  ::setenv(kStartGateVariable, std::to_string(fd).c_str(), 1);
  ASSERT_TRUE(gate.Open(err)) << err;
  EXPECT_EQ(WaitAtStartGate(), GateResult::Opened);
  EXPECT_EQ(std::getenv(kStartGateVariable), nullptr);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the gate's descriptor is closed";
}

TEST_P(ChildTest, AChildFolderThatIsMissingIsAStartFailure) {
  for (const bool changeNice : {false, true}) {
    SpawnOptions o = Probe({"exit", "0"});
    o.setNice = true;
    o.nice = changeNice ? 19 : ::getpriority(PRIO_PROCESS, 0);
    // The probe itself exists, so ENOENT can only come from the folder. Both ways of starting must
    // bring that error back to the caller.
    o.folder = dir / "missing";
    ChildProcess child;
    int err = 0;
    EXPECT_FALSE(ChildProcess::Spawn(o, child, err));
    EXPECT_EQ(err, ENOENT) << (changeNice ? "fork" : "posix_spawn");
  }
}

// Runs each ChildTest twice, and the suffix tells which way of watching failed, as in
// Wait/ChildTest.<test>/Pidfd.
INSTANTIATE_TEST_SUITE_P(Wait, ChildTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Pidfd" : "WatcherThread"; });

} // namespace
