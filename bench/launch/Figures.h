#pragma once
// What the launch benchmarks print: min / median / max rows and this
// process's resident memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace zt::bench {

/// Resident memory of this process, MiB.
inline double RssMiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline void Row(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("| %s | %.2f | %.2f | %.2f |\n", what, v.front(), Median(v), v.back());
}

} // namespace zt::bench
