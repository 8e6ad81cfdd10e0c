// Process handling for the batch reader's fuzz target: a program line is
// recorded as run with exit code 0, and nothing is ever started, whatever
// the fuzzed batch file names.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Process.h"

namespace zt::platform {

struct ChildProcess::Watch {};

ChildProcess::ChildProcess() = default;
ChildProcess::~ChildProcess() = default;

bool ChildProcess::Spawn(const SpawnOptions& options, ChildProcess& child, int& err) {
  err = 0;
  if (options.program.empty() || options.args.empty()) std::abort();
  child.pid_ = 1;
  return true;
}

bool ChildProcess::Wait(int& exitCode, int& err) {
  exitCode = 0, err = 0;
  pid_ = -1;
  return true;
}

// No program is ever found on the search path (DOSBox among them), so a DOS
// line ends in its "not found" message instead of a start.
std::string FindProgram(const std::string& name, int& err) {
  (void)name;
  err = ENOENT;
  return {};
}

std::string ErrnoText(int err) { return std::strerror(err); }

std::string CurrentFolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

}  // namespace zt::platform
