#include "platform/FolderBatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/PosixFiles.h"

namespace zt::platform {

namespace {

constexpr const char* kPendingPrefix = ".zt-batch-";

// A file system that knows neither RENAME_NOREPLACE nor hard links.
bool NoLinks(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL;
}

} // namespace

FolderBatch::FolderBatch(const std::string& dir, const BatchFaults* faults) : faults_(faults) {
  dir_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_ < 0) why_ = std::strerror(errno);
}

FolderBatch::~FolderBatch() {
  DropPending();
  if (dir_ >= 0) ::close(dir_);
}

bool FolderBatch::List(std::vector<std::string>& names) {
  names.clear();
  // A descriptor of its own: the listing's position is not shared.
  const int fd = ::openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    why_ = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    errno = 0;
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) {
    why_ = std::strerror(err);
    return false;
  }
  return true;
}

bool FolderBatch::Write(const std::string& data) {
  DropPending();
  const int index = writes_++;
  UniqueFd fd;
  std::string name;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    name = kPendingPrefix + RandomSuffix();
    fd = UniqueFd(::openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) {
    why_ = std::strerror(errno);
    return false;
  }
  pending_ = name;
  bool written = WriteAll(fd.get(), data);
  if (written && faults_ && faults_->writeAt == index) {
    errno = faults_->writeErrno;
    written = false;
  }
  if (!written || !fd.Reset()) {
    why_ = std::strerror(errno);
    DropPending();
    return false;
  }
  return true;
}

FolderBatch::NameResult FolderBatch::Name(const std::string& name) {
  if (pending_.empty()) {
    why_ = std::strerror(ENOENT);
    return NameResult::Failed;
  }
  if (faults_ && faults_->beforeName) faults_->beforeName(name);
  const char* from = pending_.c_str();
  bool named = ::renameat2(dir_, from, dir_, name.c_str(), RENAME_NOREPLACE) == 0;
  if (!named && NoLinks(errno)) {
    // A link fails on an existing name as well; then the hidden name goes.
    named = ::linkat(dir_, from, dir_, name.c_str(), 0) == 0;
    if (named) {
      ::unlinkat(dir_, from, 0);
    } else if (NoLinks(errno)) {
      // Neither is known here: a look first, with a short window for a race.
      struct stat st;
      if (::fstatat(dir_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
      } else {
        named = ::renameat(dir_, from, dir_, name.c_str()) == 0;
      }
    }
  }
  if (named) {
    pending_.clear();
    unsynced_.push_back(name);
    return NameResult::Named;
  }
  if (errno == EEXIST) return NameResult::Taken;
  why_ = std::strerror(errno);
  return NameResult::Failed;
}

bool FolderBatch::Sync() {
  int err = 0;
  if (faults_ && faults_->syncErrno != 0) {
    err = faults_->syncErrno;
  } else if (::syncfs(dir_) != 0) {
    err = errno;
  }
  if (err != 0) {
    why_ = std::strerror(err);
    return false;
  }
  unsynced_.clear();
  return true;
}

void FolderBatch::DiscardUnsynced() {
  DropPending();
  for (const std::string& name : unsynced_) ::unlinkat(dir_, name.c_str(), 0);
  unsynced_.clear();
}

void FolderBatch::DropPending() {
  if (pending_.empty()) return;
  const int saved = errno;
  ::unlinkat(dir_, pending_.c_str(), 0);
  errno = saved;
  pending_.clear();
}

} // namespace zt::platform
