#pragma once
// What the kernel says about the mapping that holds an address of this
// process: its file and how much of it has been written (copied) so far.
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace zt::test {

struct Mapping {
  std::string path;        // empty for anonymous memory
  long sizeKiB = 0;
  long copiedKiB = 0;  // pages written, each copied from the file first
};

/// The mapping of this process that holds `address`, from /proc/self/smaps.
inline std::optional<Mapping> MappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::optional<Mapping> found;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long start = 0, end = 0;
    char dash = 0;
    std::istringstream fields(line);
    if (fields >> std::hex >> start >> dash >> end && dash == '-') {
      if (found) return found;  // the next mapping begins: the one found is complete
      if (at < start || at >= end) continue;
      std::string perms, offset, device, inode, path;
      fields >> perms >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      found = Mapping{path, long((end - start) / 1024), 0};
      continue;
    }
    if (found && line.rfind("Anonymous:", 0) == 0) found->copiedKiB = std::stol(line.substr(10));
  }
  return found;
}

/// How much of the mappings that overlap [data, data + size) has been
/// written (copied), in KiB: a range mapped in pieces is summed over them.
inline long CopiedKiBOver(const void* data, std::size_t size) {
  const auto from = reinterpret_cast<std::uintptr_t>(data), to = from + size;
  std::ifstream smaps("/proc/self/smaps");
  long copied = 0;
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long start = 0, end = 0;
    char dash = 0;
    std::istringstream fields(line);
    if (fields >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start < to && end > from;
      continue;
    }
    if (inside && line.rfind("Anonymous:", 0) == 0) copied += std::stol(line.substr(10));
  }
  return copied;
}

/// How many of the pages that hold [data, data + size) this process has mapped
/// in; with `copiedOnly`, only those that are its own copies, not the file's pages.
inline int CountPages(const void* data, std::size_t size, bool copiedOnly) {
  const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) return -1;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(data) / 4096;
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(data) + size - 1) / 4096;
  int counted = 0;
  for (std::uintptr_t page = first; page <= last; ++page) {
    std::uint64_t entry = 0;
    if (::pread(pagemap, &entry, sizeof entry, off_t(page * sizeof entry)) != sizeof entry) continue;
    const bool present = entry >> 63, filePage = entry >> 61 & 1;
    if (present && !(copiedOnly && filePage)) ++counted;
  }
  ::close(pagemap);
  return counted;
}

/// The pages that [data, data + size) fills whole: the first one's start and
/// the bytes they span (none when no page lies whole inside).
struct WholePages {
  const std::uint8_t* first;
  std::size_t size;
};

inline WholePages WholePagesOf(const void* data, std::size_t size) {
  const auto from = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (from + 4095) / 4096 * 4096, end = (from + size) / 4096 * 4096;
  return {reinterpret_cast<const std::uint8_t*>(first), end > first ? end - first : 0};
}

/// The file mapped at `address`; empty for anonymous memory or no mapping.
inline std::string MappedFile(const void* address) {
  const std::optional<Mapping> mapping = MappingOf(address);
  return mapping ? mapping->path : std::string();
}

} // namespace zt::test
