/*
 * Copies all files first, keeping each copy's descriptor open, and only then syncs the copies,
 * then their folder, and unlinks the originals. Starting write-back during the copying lets the
 * later syncs overlap with it.
 */
#include "bench/common/CopySyncUnlink.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zt::bench {

namespace {

std::string FloorCopy(const std::string& toDir, int n) {
  return toDir + "floor" + std::to_string(n);
}

} // namespace

double CopySyncUnlink(const std::vector<std::string>& paths, const std::string& toDir) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<char> buf(1 << 20);
  std::vector<int> copies;
  int n = 0;
  for (const std::string& path : paths) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // O_EXCL makes a leftover copy of the same number end the program, so RemoveFloorCopies has to
    // run between two calls on one folder.
    const int out = ::open(FloorCopy(toDir, ++n).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (in < 0 || out < 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
    ssize_t got;
    while ((got = ::read(in, buf.data(), buf.size())) > 0)
      if (::write(out, buf.data(), size_t(got)) != got) std::exit(1);
    // The write-back starts now, while the next files are copied.
    ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(in);
    copies.push_back(out);
  }
  for (const int out : copies) {
    ::fdatasync(out);
    ::close(out);
  }
  const int dir = ::open(toDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
  for (const std::string& path : paths) ::unlink(path.c_str());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void RemoveFloorCopies(const std::string& toDir) {
  // Copies are numbered from 1 without gaps, so the first failed unlink marks the end.
  for (int n = 1; ::unlink(FloorCopy(toDir, n).c_str()) == 0; ++n) {
  }
}

} // namespace zt::bench
