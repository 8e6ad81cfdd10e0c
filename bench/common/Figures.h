#pragma once
// What the benchmarks print: min / median / max rows and this
// process's resident memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace zt::bench {

/// One figure of /proc/self/status ("VmRSS:", "RssAnon:"...), MiB.
inline double StatusMiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  return 0;
}

/// Milliseconds from `from` to `to`.
inline double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Resident memory of this process, MiB.
inline double RssMiB() { return StatusMiB("VmRSS:"); }

/// The most resident memory this process has held since ResetPeak(), MiB.
inline double PeakMiB() { return StatusMiB("VmHWM:"); }

/// Starts the peak of PeakMiB() afresh from the memory held now.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline void Row(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("| %s | %.2f | %.2f | %.2f |\n", what, v.front(), Median(v), v.back());
}

} // namespace zt::bench
