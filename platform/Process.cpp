#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/PosixFiles.h"

extern char** environ;

namespace zt::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// waitpid that retries when a signal interrupts it.
pid_t WaitPid(pid_t pid, int* status, int flags) {
  pid_t r;
  do {
    r = ::waitpid(pid, status, flags);
  } while (r < 0 && errno == EINTR);
  return r;
}

// Reaps `pid` on a thread of its own, so a child left to run on leaves no zombie.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    WaitPid(pid, &status, 0);
  }).detach();
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Checks one candidate file: 0 when it can be run, else an errno value.
int CheckProgramFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (e != ENOENT) return e;
    // A missing folder on the way is "path not found", a missing file "file not found".
    struct stat dir {};
    const std::string parent = ParentFolder(path);
    if (::stat(parent.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return ENOTDIR;
    return ENOENT;
  }
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (::access(path.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

// The folders a bare program name is searched in: the program's own, then PATH's
// absolute entries (empty and relative entries would mean the current folder).
std::vector<std::string> SearchFolders() {
  std::vector<std::string> dirs;
  const std::string own = ExeDir();
  if (!own.empty()) dirs.push_back(own);
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/bin:/usr/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      if (dir.back() != '/') dir += '/';
      dirs.push_back(dir);
    }
    start = end + 1;
  }
  return dirs;
}

// Everything the child needs, prepared before fork(): after it only
// async-signal-safe calls are made.
struct ChildPlan {
  std::vector<std::string> envStore;
  std::vector<char*> argv;
  std::vector<char*> envp;
  const char* program = nullptr;
  const char* folder = nullptr;  // the child's current folder; null: this one's
  bool newSession = false;
  bool setNice = false;
  int nice = 0;
  int currentNice = 0;
  int maxFd = 1024;
  int gate = -1;  // becomes the child's descriptor 3
};

bool NamesVariable(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

std::vector<std::string> BuildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    // A gate is named to a child only when it is given one.
    bool replaced = NamesVariable(entry, kStartGateVariable);
    for (const auto& [name, value] : extra) {
      if (NamesVariable(entry, name)) {
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(entry);
  }
  for (const auto& [name, value] : extra) out.push_back(name + "=" + value);
  return out;
}

void CloseFrom(int first, int last, int maxFd) {
  if (first > last) return;
  if (::close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) == 0) return;
  // Kernels without close_range: close one by one up to the descriptor limit.
  const int top = last < maxFd ? last : maxFd;
  for (int fd = first; fd <= top; ++fd) ::close(fd);
}

[[noreturn]] void RunChild(const ChildPlan& plan, int errFd) {
  // A fresh program starts with default signal handling and nothing blocked.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  if (plan.newSession) ::setsid();
  if (plan.setNice) {
    // Best effort: the wanted value, else the nearest one this process may set.
    for (int v = plan.nice;; ++v) {
      if (::setpriority(PRIO_PROCESS, 0, v) == 0 || v >= plan.currentNice) break;
    }
  }
  // No descriptors are inherited besides the standard three (and the gate
  // as descriptor 3; the error pipe lies above it then).
  const int first = plan.gate >= 0 && ::dup2(plan.gate, 3) == 3 ? 4 : 3;
  if (errFd > first) CloseFrom(first, errFd - 1, plan.maxFd);
  CloseFrom(errFd < first ? first : errFd + 1, INT_MAX, plan.maxFd);

  if (!plan.folder || ::chdir(plan.folder) == 0) ::execve(plan.program, plan.argv.data(), plan.envp.data());
  const int e = errno;
  ssize_t ignored = ::write(errFd, &e, sizeof e);
  (void)ignored;
  ::_exit(127);
}

// The child through posix_spawn: default signal handling, nothing blocked, a
// new session when asked, no descriptors besides the standard three. -1 with
// `err` when the child could not be created or the program not executed.
pid_t SpawnChild(const ChildPlan& plan, int& err) {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  if ((err = ::posix_spawnattr_init(&attr)) != 0) return -1;
  if ((err = ::posix_spawn_file_actions_init(&actions)) != 0) {
    ::posix_spawnattr_destroy(&attr);
    return -1;
  }
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (plan.newSession) flags |= POSIX_SPAWN_SETSID;
  err = ::posix_spawnattr_setflags(&attr, flags);
  if (err == 0) err = ::posix_spawnattr_setsigdefault(&attr, &all);
  if (err == 0) err = ::posix_spawnattr_setsigmask(&attr, &none);
  if (err == 0 && plan.gate >= 0) err = ::posix_spawn_file_actions_adddup2(&actions, plan.gate, 3);
  if (err == 0) err = ::posix_spawn_file_actions_addclosefrom_np(&actions, plan.gate >= 0 ? 4 : 3);
  if (err == 0 && plan.folder) err = ::posix_spawn_file_actions_addchdir_np(&actions, plan.folder);
  pid_t pid = -1;
  if (err == 0) err = ::posix_spawn(&pid, plan.program, &actions, &attr, plan.argv.data(), plan.envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  return err == 0 ? pid : -1;
}

// The child through fork(), for what posix_spawn cannot do (a higher nice value).
pid_t ForkChild(const ChildPlan& plan, int& err) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    err = errno;
    return -1;
  }
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  // The gate takes descriptor 3 in the child: the error pipe must lie above it.
  if (plan.gate >= 0 && writeEnd.get() <= 3) {
    writeEnd = UniqueFd(::fcntl(writeEnd.get(), F_DUPFD_CLOEXEC, 4));
    if (!writeEnd) {
      err = errno;
      return -1;
    }
  }

  const pid_t pid = ::fork();
  if (pid < 0) {
    err = errno;
    return -1;
  }
  if (pid == 0) RunChild(plan, writeEnd.get());

  writeEnd = UniqueFd();
  // The pipe closes on a successful exec; otherwise the child sends its errno.
  int childErr = 0;
  ssize_t got;
  do {
    got = ::read(readEnd.get(), &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof childErr)) {
    int status = 0;
    WaitPid(pid, &status, 0);
    err = childErr != 0 ? childErr : ENOEXEC;
    return -1;
  }
  return pid;
}

int PidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  if (i >= n) return args;

  // The program name: quotes only delimit, backslashes are plain characters.
  std::string program;
  if (line[i] == '"') {
    ++i;
    while (i < n && line[i] != '"') program += line[i++];
    if (i < n) ++i;  // the closing quote
  } else {
    while (i < n && !IsBlank(line[i])) program += line[i++];
  }
  args.push_back(program);

  while (true) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool inQuote = false;
    while (i < n && (inQuote || !IsBlank(line[i]))) {
      if (line[i] == '\\') {
        size_t count = 0;
        while (i < n && line[i] == '\\') {
          ++count;
          ++i;
        }
        if (i < n && line[i] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++i;
          }
          // An even count leaves the quote to the branch below.
        } else {
          arg.append(count, '\\');
        }
      } else if (line[i] == '"') {
        ++i;
        if (!inQuote) {
          inQuote = true;
        } else if (i < n && line[i] == '"') {
          // "" inside quotes: a literal quote, and the quoted part ends.
          arg += '"';
          ++i;
          inQuote = false;
        } else {
          inQuote = false;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

std::string FindProgram(const std::string& name, int& err) {
  err = 0;
  if (name.empty()) {
    err = ENOENT;
    return {};
  }
  if (name.find('/') != std::string::npos) {
    const std::string path = ResolveCase(name);
    err = CheckProgramFile(path);
    return err == 0 ? path : std::string();
  }
  bool denied = false;
  for (const std::string& dir : SearchFolders()) {
    const std::string path = ResolveCase(dir + name);
    const int e = CheckProgramFile(path);
    if (e == 0) return path;
    if (e == EACCES) {
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) denied = true;
    }
  }
  err = denied ? EACCES : ENOENT;
  return {};
}

int Win32Error(int err) {
  // No errno maps to 32 or above: the launcher's texts call those "No error".
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;         // ERROR_FILE_NOT_FOUND
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;          // ERROR_PATH_NOT_FOUND
    case EMFILE:
    case ENFILE: return 4;         // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return 5;        // ERROR_ACCESS_DENIED
    case ECHILD:
    case ESRCH:
    case EBADF: return 6;          // ERROR_INVALID_HANDLE
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return 8;          // ERROR_NOT_ENOUGH_MEMORY
    case ENOEXEC:
    case EINVAL: return 11;        // ERROR_BAD_FORMAT (exec's EINVAL: a malformed program file)
    case ELIBBAD: return 20;       // a library the program needs is damaged
    default: return 31;            // ERROR_GEN_FAILURE
  }
}

std::string ErrnoText(int err) {
  return std::strerror(err);
}

bool SetCurrentFolder(const std::string& path, Error* error) {
  const std::string resolved = ResolveCase(path);
  if (::chdir(resolved.c_str()) == 0) return true;
  const int err = errno;
  return Fail(error, err, "Cannot make the folder \"", path, "\" the current folder: ", ErrnoText(err));
}

std::string EnterableFolder(const std::string& path, Error* error) {
  const std::string resolved = ResolveCase(path);
  struct stat st {};
  int err = 0;
  if (::stat(resolved.c_str(), &st) != 0) err = errno;
  else if (!S_ISDIR(st.st_mode)) err = ENOTDIR;
  else if (::access(resolved.c_str(), X_OK) != 0) err = errno;
  if (err == 0) return resolved;
  Fail(error, err, "Cannot make the folder \"", path, "\" the current folder: ", ErrnoText(err));
  return {};
}

std::string CurrentFolder() {
  std::string buf(PATH_MAX, '\0');
  if (!::getcwd(buf.data(), buf.size())) return {};
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

int ExitCodeFromStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return status;
}

// Without a pidfd: a thread blocks in waitpid, keeps the status and wakes the
// waiter through a pipe.
struct ChildProcess::Watch {
  UniqueFd readEnd;
  UniqueFd writeEnd;
  std::mutex mutex;
  bool done = false;
  int status = 0;
  int err = 0;
  std::thread thread;
};

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess() {
  Release();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), watch_(std::move(other.watch_)) {
  other.pid_ = -1;
  other.pidfd_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = other.pid_;
    pidfd_ = other.pidfd_;
    watch_ = std::move(other.watch_);
    other.pid_ = -1;
    other.pidfd_ = -1;
  }
  return *this;
}

bool ChildProcess::Spawn(const SpawnOptions& options, ChildProcess& child, int& err) {
  err = 0;
  if (options.program.empty() || options.args.empty()) {
    err = ENOENT;
    return false;
  }
  ChildPlan plan;
  std::vector<std::pair<std::string, std::string>> env = options.env;
  if (options.gate >= 0) env.emplace_back(kStartGateVariable, "3");
  plan.envStore = BuildEnvironment(env);
  for (const std::string& a : options.args) plan.argv.push_back(const_cast<char*>(a.c_str()));
  plan.argv.push_back(nullptr);
  for (const std::string& e : plan.envStore) plan.envp.push_back(const_cast<char*>(e.c_str()));
  plan.envp.push_back(nullptr);
  plan.program = options.program.c_str();
  plan.newSession = options.newSession;
  plan.setNice = options.setNice;
  plan.nice = options.nice < -20 ? -20 : (options.nice > 19 ? 19 : options.nice);
  errno = 0;
  plan.currentNice = ::getpriority(PRIO_PROCESS, 0);
  if (errno != 0) plan.currentNice = 0;
  const long openMax = ::sysconf(_SC_OPEN_MAX);
  plan.maxFd = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) : 65536;

  plan.folder = options.folder.empty() ? nullptr : options.folder.c_str();
  plan.gate = options.gate;

  // posix_spawn starts the child without copying this process's page tables.
  // It cannot set a nice value, but Linux keeps one per thread and a child
  // takes its creating thread's: a lower value (where this process may have
  // it) is taken by this thread for the moment of the spawn, and given up
  // again after, which is always allowed. A higher value could not be given
  // up without privilege; that case forks and sets it in the child.
  pid_t pid = -1;
  if (options.setNice && plan.nice > plan.currentNice) {
    pid = ForkChild(plan, err);
  } else {
    bool lowered = false;
    for (int v = plan.nice; options.setNice && v < plan.currentNice && !lowered; ++v)
      lowered = ::setpriority(PRIO_PROCESS, 0, v) == 0;
    pid = SpawnChild(plan, err);
    if (lowered) ::setpriority(PRIO_PROCESS, 0, plan.currentNice);
  }
  if (pid < 0) return false;

  ChildProcess started;
  started.pid_ = pid;
  if (options.usePidfd) started.pidfd_ = PidfdOpen(pid);
  if (started.pidfd_ < 0) {
    auto watch = std::make_shared<Watch>();
    int wfds[2];
    if (::pipe2(wfds, O_CLOEXEC) != 0) {
      // No way to be woken: the child runs on unwatched and is reaped in the background.
      err = errno;
      started.pid_ = -1;
      ReapInBackground(pid);
      return false;
    }
    watch->readEnd = UniqueFd(wfds[0]);
    watch->writeEnd = UniqueFd(wfds[1]);
    watch->thread = std::thread([watch, pid] {
      int status = 0;
      const pid_t r = WaitPid(pid, &status, 0);
      const int e = r < 0 ? errno : 0;
      {
        std::lock_guard<std::mutex> lock(watch->mutex);
        watch->done = true;
        watch->status = status;
        watch->err = e;
      }
      const char byte = 1;
      ssize_t ignored = ::write(watch->writeEnd.get(), &byte, 1);
      (void)ignored;
    });
    started.watch_ = std::move(watch);
  }
  child = std::move(started);
  return true;
}

bool ChildProcess::Running() const {
  return pid_ > 0;
}

int ChildProcess::Pid() const {
  return pid_;
}

int ChildProcess::ReadyFd() const {
  if (pidfd_ >= 0) return pidfd_;
  return watch_ ? watch_->readEnd.get() : -1;
}

bool ChildProcess::TryReap(int& exitCode, int& err) {
  err = 0;
  if (pid_ <= 0) {
    err = ECHILD;
    return false;
  }
  if (watch_) {
    bool done;
    int status;
    int e;
    {
      std::lock_guard<std::mutex> lock(watch_->mutex);
      done = watch_->done;
      status = watch_->status;
      e = watch_->err;
    }
    if (!done) return false;
    if (watch_->thread.joinable()) watch_->thread.join();
    watch_.reset();
    pid_ = -1;
    if (e != 0) {
      err = e;
      return false;
    }
    exitCode = ExitCodeFromStatus(status);
    return true;
  }
  int status = 0;
  const pid_t r = WaitPid(pid_, &status, WNOHANG);
  if (r == 0) return false;
  if (r < 0) {
    err = errno;
    if (err == ECHILD) {
      // Someone else reaped it: there is nothing left to wait for.
      ::close(pidfd_);
      pidfd_ = -1;
      pid_ = -1;
    }
    return false;
  }
  ::close(pidfd_);
  pidfd_ = -1;
  pid_ = -1;
  exitCode = ExitCodeFromStatus(status);
  return true;
}

bool ChildProcess::Wait(int& exitCode, int& err) {
  err = 0;
  if (pid_ <= 0) {
    err = ECHILD;
    return false;
  }
  if (watch_) {
    watch_->thread.join();
    return TryReap(exitCode, err);
  }
  int status = 0;
  const pid_t r = WaitPid(pid_, &status, 0);
  const int e = errno;
  if (pidfd_ >= 0) ::close(pidfd_);
  pidfd_ = -1;
  pid_ = -1;
  if (r < 0) {
    err = e;
    return false;
  }
  exitCode = ExitCodeFromStatus(status);
  return true;
}

bool ChildProcess::WaitUpTo(int milliseconds, int& exitCode, int& err) {
  if (TryReap(exitCode, err) || err != 0) return err == 0;
  pollfd ready{ReadyFd(), POLLIN, 0};
  int r;
  do {
    r = ::poll(&ready, 1, milliseconds);
  } while (r < 0 && errno == EINTR);
  return r > 0 && TryReap(exitCode, err);
}

void ChildProcess::Release() {
  if (watch_) {
    // The watcher thread reaps the child by itself; it keeps its own share of the state.
    if (watch_->thread.joinable()) watch_->thread.detach();
    watch_.reset();
  } else if (pid_ > 0) {
    ReapInBackground(pid_);
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  pidfd_ = -1;
  pid_ = -1;
}

bool StartGate::Make(int& err) {
  Close();
  ChildStarted();
  // A socket pair, not a pipe: telling a child that has ended raises no SIGPIPE here.
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    err = errno;
    return false;
  }
  UniqueFd childEnd(fds[0]);
  UniqueFd ownEnd(fds[1]);
  // Descriptor 3 is where the child finds its end: a copy from it would be
  // a no-op that left the end closing on exec.
  if (childEnd.get() <= 3) childEnd = UniqueFd(::fcntl(childEnd.get(), F_DUPFD_CLOEXEC, 4));
  if (!childEnd) {
    err = errno;
    return false;
  }
  childEnd_ = std::move(childEnd);
  ownEnd_ = std::move(ownEnd);
  err = 0;
  return true;
}

void StartGate::ChildStarted() {
  childEnd_.Reset();
}

bool StartGate::Open(int& err) {
  err = 0;
  if (!ownEnd_) {
    err = EBADF;
    return false;
  }
  const char go = 1;
  ssize_t n;
  do {
    n = ::send(ownEnd_.get(), &go, 1, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n != 1) err = n < 0 ? errno : EPIPE;
  Close();
  return err == 0;
}

void StartGate::Close() {
  ownEnd_.Reset();
}

GateResult WaitAtStartGate() {
  const char* variable = std::getenv(kStartGateVariable);
  if (!variable) return GateResult::NoGate;
  const std::string named = variable;
  ::unsetenv(kStartGateVariable);
  char* end = nullptr;
  const long fd = std::strtol(named.c_str(), &end, 10);
  if (named.empty() || *end != '\0' || fd < 3 || fd > INT_MAX) return GateResult::Closed;
  char go = 0;
  ssize_t n;
  do {
    n = ::read(static_cast<int>(fd), &go, 1);
  } while (n < 0 && errno == EINTR);
  ::close(static_cast<int>(fd));
  return n == 1 ? GateResult::Opened : GateResult::Closed;
}

} // namespace zt::platform
