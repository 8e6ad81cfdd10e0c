#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/PosixFiles.h"

namespace zt::platform {

FolderLock::~FolderLock() { Release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

FolderLock::Result FolderLock::TryHold(const std::string& path, FolderLock& lock, Error* error) {
  lock.Release();
  const std::string dir = StripTrailingSlashes(path);
  // Close-on-exec: the programs a launch starts do not carry the lock on.
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    const int err = errno;
    Fail(error, err, "Cannot use folder ", dir, ": ", std::strerror(err));
    return Result::Failed;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) return Result::HeldByAnother;
    Fail(error, err, "Cannot lock folder ", dir, ": ", std::strerror(err));
    return Result::Failed;
  }
  lock.fd_ = fd.Release();
  // The holder that had it may have removed it just before giving it up.
  if (!lock.IsFolder(dir)) {
    lock.Release();
    return Result::HeldByAnother;
  }
  return Result::Held;
}

bool FolderLock::IsFolder(const std::string& path) const {
  struct stat held, now;
  if (fd_ < 0 || ::fstat(fd_, &held) != 0 || ::lstat(StripTrailingSlashes(path).c_str(), &now) != 0) return false;
  return S_ISDIR(now.st_mode) && held.st_dev == now.st_dev && held.st_ino == now.st_ino && held.st_nlink > 0;
}

} // namespace zt::platform
