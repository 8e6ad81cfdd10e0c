#pragma once
// How many bytes this process has read from files and pipes so far (all its
// threads, those ended too): whether a read went through a file or stopped
// short of its end shows in it, whatever the machine's load.
#include <cstdint>
#include <fstream>
#include <string>

namespace zt::test {

/// The kernel's count of bytes read by this process (`rchar`), or 0 when it
/// does not keep one.
inline std::uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

} // namespace zt::test
