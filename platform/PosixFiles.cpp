/*
 * Wraps POSIX descriptors, complete reads and writes, and temporary files that are renamed into
 * place. The read and write loops go on after short transfers and retry when a signal interrupts
 * them. A TempFile is filled through Write, then finished by one commit call, or by Close and
 * Release when the caller does the renaming; until committed_ is set, the destructor unlinks
 * path_.
 */
#include "platform/PosixFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileNames.h"

namespace zt::platform {

std::string StripTrailingSlashes(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  return path.substr(0, end);
}

bool UniqueFd::Reset() {
  if (fd_ < 0) return true;
  const int rc = ::close(fd_);
  // Forgotten even when close fails: Linux has already freed the number, and closing it again
  // could hit a file another thread has just opened.
  fd_ = -1;
  return rc == 0;
}

UniqueFd OpenFileForReading(const std::string& path) {
  return UniqueFd(::open(ResolveCase(path).c_str(), O_RDONLY | O_CLOEXEC));
}

bool ReadAt(int fd, std::uint64_t offset, std::size_t size, std::string& data) {
  data.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, data.data() + done, size - done, off_t(offset + done));
    // End of file: asking for 100 bytes at offset 950 of a 1000-byte file leaves 50 in data and
    // still succeeds.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      data.clear();
      return false;
    }
    done += std::size_t(n);
  }
  data.resize(done);
  return true;
}

bool ReadAll(int fd, std::string& data) {
  // A file's size known ahead: its room is made once, not grown by doubling.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    data.reserve(data.size() + static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Appends, so what the caller already had in data stays in front, and a later read error
    // leaves the part read so far.
    data.append(buf, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, const std::string& data) { return WriteAll(fd, data.data(), data.size()); }

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string RandomSuffix() {
  static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[8];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const unsigned long seed = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                               reinterpret_cast<unsigned long>(&bytes);
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string s;
  // sizeof counts the terminating zero, hence the minus one: 62 characters, so byte 200 gives
  // index 14, an 'o'.
  for (unsigned char b : bytes) s += digits[b % (sizeof digits - 1)];
  return s;
}

TempFile::TempFile(const std::string& dir, const std::string& base, unsigned mode) : dir_(dir) {
  for (int attempt = 0; attempt < 100 && !fd_; ++attempt) {
    path_ = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + "." + base + "." + RandomSuffix();
    fd_ = UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    // Only a name already taken is worth another try; any other error ends the loop with errno
    // still telling why.
    if (!fd_ && errno != EEXIST) break;
  }
  if (!fd_) path_.clear();
}

TempFile::~TempFile() {
  if (!committed_ && !path_.empty()) {
    // Closing and unlinking may change errno, which the caller may still want from the write or
    // commit that failed.
    const int saved = errno;
    fd_.Reset();
    ::unlink(path_.c_str());
    errno = saved;
  }
}

bool TempFile::Write(const void* data, std::size_t size) {
  if (!fd_) {
    errno = EBADF;
    return false;
  }
  return WriteAll(fd_.get(), data, size);
}

bool TempFile::Close(unsigned mode) {
  if (!fd_) {
    errno = EBADF;
    return false;
  }
  // fchmod rather than the creation mode: the umask does not apply to it.
  const bool moded = ::fchmod(fd_.get(), mode) == 0;
  const int saved = errno;
  const bool closed = fd_.Reset();
  if (!moded) errno = saved;
  return moded && closed;
}

std::string TempFile::Release() {
  committed_ = true;
  return path_;
}

bool TempFile::CommitReplacing(const std::string& target) {
  if (!fd_) return false;
  if (!fd_.Reset()) return false;
  if (!RenameReplacing(path_, target)) return false;
  committed_ = true;
  return true;
}

bool TempFile::CommitAs(const std::string& target, bool durable) {
  if (!fd_) return false;
  // Synced before the rename, so that after a crash the target name does not lead to data that
  // never reached the disk.
  if (durable && ::fsync(fd_.get()) != 0) return false;
  if (!fd_.Reset()) return false;
  if (::rename(path_.c_str(), target.c_str()) != 0) return false;
  committed_ = true;
  if (durable) {
    // The rename is an entry in the folder, so the folder needs its own fsync to make it last.
    UniqueFd dirFd(::open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd) ::fsync(dirFd.get());
  }
  return true;
}

} // namespace zt::platform
