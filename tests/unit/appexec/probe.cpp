// A child program for the launcher's tests. It lives beside the tests (in the
// program folder that the launcher searches first).
//   zt-appexec-probe exit N            exits with N
//   zt-appexec-probe sleep MS [N]      sleeps, then exits with N (0)
//   zt-appexec-probe signal N          ends itself with signal N
//   zt-appexec-probe touch MS FILE     sleeps, then creates FILE
//   zt-appexec-probe report FILE ...   writes what it was started with to FILE
//   zt-appexec-probe gate FILE         waits at its start gate, appends what it
//                                      found there to FILE, exits with 3 once let go on
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"

namespace {

// Fields of /proc/self/stat, numbered from 1 as proc(5) does.
std::vector<std::string> StatFields() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  std::vector<std::string> fields{stat.substr(0, open - 1), stat.substr(open + 1, close - open - 1)};
  std::istringstream rest(stat.substr(close + 2));
  std::string f;
  while (rest >> f) fields.push_back(f);
  return fields;
}

void Sleep(const char* ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  const std::string mode = argv[1];
  if (mode == "exit") return std::atoi(argv[2]);
  if (mode == "sleep") {
    Sleep(argv[2]);
    return argc > 3 ? std::atoi(argv[3]) : 0;
  }
  if (mode == "signal") {
    std::raise(std::atoi(argv[2]));
    return 101;
  }
  if (mode == "touch" && argc > 3) {
    Sleep(argv[2]);
    std::ofstream(argv[3]) << "done\n";
    return 0;
  }
  if (mode == "gate") {
    const zt::platform::GateResult found = zt::platform::WaitAtStartGate();
    const char* name = found == zt::platform::GateResult::Opened   ? "opened"
                       : found == zt::platform::GateResult::Closed ? "closed"
                                                                   : "no gate";
    std::ofstream(argv[2], std::ios::app) << name << '\n';
    return found == zt::platform::GateResult::Closed ? 0 : 3;
  }
  if (mode == "report") {
    std::ofstream out(argv[2]);
    for (int i = 0; i < argc; ++i) out << "arg=" << argv[i] << '\n';
    std::error_code ec;
    out << "cwd=" << std::filesystem::current_path(ec).string() << '\n';
    const char* state = std::getenv("ZT_WINDOW_STATE");
    out << "window=" << (state ? state : "") << '\n';
    const std::vector<std::string> stat = StatFields();
    out << "pid=" << stat[0] << '\n' << "session=" << stat[5] << '\n' << "nice=" << stat[18] << '\n';
    // Blocked and ignored signals, as hexadecimal masks.
    for (std::ifstream status("/proc/self/status"); status;) {
      std::string line;
      std::getline(status, line);
      if (line.rfind("SigBlk:", 0) == 0) out << "blocked=" << line.substr(line.find_first_not_of(" \t", 7)) << '\n';
      if (line.rfind("SigIgn:", 0) == 0) out << "ignored=" << line.substr(line.find_first_not_of(" \t", 7)) << '\n';
    }
    out << "fds=";
    std::vector<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
      fds.push_back(std::atoi(entry.path().filename().c_str()));
    std::sort(fds.begin(), fds.end());
    for (int fd : fds) out << fd << ' ';
    out << '\n';
    return 0;
  }
  return 100;
}
