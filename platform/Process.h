#pragma once
// Starting programs and waiting for them: the Windows command-line rules, the
// program search, priorities as nice values, a new session, and a handle on
// a child that a GUI can wait for without polling.
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "platform/Error.h"
#include "platform/PosixFiles.h"

namespace zt::platform {

/// Splits a command line as CommandLineToArgvW does: the program name ends at
/// the first blank or tab (or at the closing quote when it starts with one);
/// then blanks separate arguments, quotes group them, 2n backslashes before a
/// quote give n backslashes and a grouping quote, 2n+1 give n and a literal
/// quote, and "" inside quotes gives a literal quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

/// Finds the file to run for `name`. A name holding '/' is a path (relative to
/// the current folder); a bare name is looked for in ExeDir(), then in each
/// absolute folder of PATH; the current folder is never searched. Names are
/// matched exactly first, then without regard to ASCII case. Returns the path,
/// or empty with `err` set to an errno value (ENOENT, ENOTDIR, EACCES).
std::string FindProgram(const std::string& name, int& err);

/// The Win32 error code for an errno value (ENOENT 2, ENOTDIR 3, EACCES 5,
/// ENOMEM 8, ENOEXEC 11, ...); unknown values give 31 (ERROR_GEN_FAILURE), and
/// none gives 32 or above.
int Win32Error(int err);

/// The text of an errno value (strerror).
std::string ErrnoText(int err);

/// Makes `path` (found without regard to case) the current folder of the whole
/// process. False, the error naming the folder, on failure.
bool SetCurrentFolder(const std::string& path, Error* error = nullptr);

/// The exact name of the folder `path` names (found without regard to case)
/// when a child could be started in it: a folder this user may enter. Empty
/// otherwise, the error naming `path` as given and carrying the errno.
std::string EnterableFolder(const std::string& path, Error* error = nullptr);

/// The current folder of the process (empty when it cannot be read).
std::string CurrentFolder();

/// An exit status as the launcher reports it: the exit code, or 128 + the
/// number of the signal that ended the process.
int ExitCodeFromStatus(int status);

struct SpawnOptions {
  std::string program;             // file to execute (FindProgram's result)
  std::vector<std::string> args;   // argv, args[0] included
  std::string folder;              // the child's current folder (exact); empty: this process's
  bool setNice = false;            // apply `nice` in the child, best effort
  int nice = 0;                    // wanted nice value, clamped to what the child may
  bool newSession = false;         // setsid() in the child
  std::vector<std::pair<std::string, std::string>> env;  // variables added or replaced
  bool usePidfd = true;            // false forces the watcher-thread wait (tests)
  int gate = -1;                   // a StartGate's ChildEnd(): the child waits at it
};

/// The variable that names a child's start gate descriptor to it.
inline constexpr const char* kStartGateVariable = "ZT_START_GATE";

/// The gate at which a child started ahead waits (SpawnOptions::gate): a
/// socket pair whose one end the child gets as descriptor 3, named in
/// kStartGateVariable. Open() lets the child go on; a gate closed unopened
/// (Close(), the gate destroyed, this process ended) tells it to end
/// without doing anything.
class StartGate final {
 public:
  StartGate() = default;
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  /// Makes the socket pair. False with `err` (an errno value).
  bool Make(int& err);
  /// The descriptor to pass as SpawnOptions::gate; -1 before Make.
  int ChildEnd() const { return childEnd_.get(); }
  /// Closes this process's copy of the child's end once the child has its own.
  void ChildStarted();
  /// Lets the child go on. False with `err` when it could not be told.
  bool Open(int& err);
  /// Closes the gate unopened: the child ends.
  void Close();

 private:
  UniqueFd childEnd_;
  UniqueFd ownEnd_;
};

/// What a program started at a gate found there.
enum class GateResult { NoGate, Opened, Closed };

/// For a program that may be started ahead: waits at the start gate its
/// starter gave it, if any, and forgets the gate (its descriptor closed, the
/// variable removed, so that nothing this program starts inherits either).
/// A gate named but not readable counts as closed.
GateResult WaitAtStartGate();

/// A started child process. Move-only. It becomes readable on ReadyFd() when
/// the child has ended, so an event loop can sleep until then. A child that is
/// still running when its handle goes away (or is released) runs on and is
/// reaped in the background, so no zombie is left.
class ChildProcess final {
 public:
  ChildProcess();
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Starts the program. False with `err` (an errno value) when the child
  /// could not be created or the program could not be executed.
  static bool Spawn(const SpawnOptions& options, ChildProcess& child, int& err);

  /// True while the handle holds a child that has not been reaped.
  bool Running() const;
  int Pid() const;

  /// A descriptor that becomes readable once the child has ended (a pidfd, or
  /// a pipe fed by a watcher thread when pidfds are not available).
  int ReadyFd() const;

  /// Reaps the child if it has ended, without blocking. True when reaped, with
  /// `exitCode` set (ExitCodeFromStatus); false otherwise (`err` 0 while it is
  /// still running, an errno value on failure).
  bool TryReap(int& exitCode, int& err);

  /// Blocks until the child has ended and reaps it. False with `err` on failure.
  bool Wait(int& exitCode, int& err);

  /// Wait for at most `milliseconds` (an interrupted wait ends early):
  /// true once the child has ended and is reaped; false while it runs on
  /// (`err` 0) or on failure.
  bool WaitUpTo(int milliseconds, int& exitCode, int& err);

  /// Lets the child run on; it is reaped in the background when it ends.
  void Release();

 private:
  struct Watch;
  int pid_ = -1;
  int pidfd_ = -1;
  std::shared_ptr<Watch> watch_;  // only without a pidfd
};

} // namespace zt::platform
