#include "platform/FolderBatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/PosixFiles.h"

namespace zt::platform {

namespace {

constexpr const char* kPendingPrefix = ".zt-batch-";

// A file system that knows neither RENAME_NOREPLACE nor hard links.
bool NoLinks(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL;
}

// Whether the ext4 file system on device `dev` keeps a journal: mounted
// without one, its writes reach the disk in no order. Unknown counts as none.
bool Ext4Journal(dev_t dev) {
  const std::string device = "/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  char target[PATH_MAX];
  const ssize_t n = ::readlink(device.c_str(), target, sizeof target - 1);
  if (n <= 0) return false;
  const std::string link(target, size_t(n));
  const std::string task = "/sys/fs/ext4/" + link.substr(link.rfind('/') + 1) + "/journal_task";
  UniqueFd fd(::open(task.c_str(), O_RDONLY | O_CLOEXEC));
  char text[32] = {};
  if (!fd || ::read(fd.get(), text, sizeof text - 1) <= 0) return false;
  return std::strncmp(text, "<none>", 6) != 0;
}

// File systems whose journal commits every change made before the one synced,
// in order: a folder's sync makes the files' allocations durable with it.
bool OrderedJournal(int dir) {
  constexpr long kExt4 = 0xEF53, kXfs = 0x58465342;
  struct statfs fs;
  struct stat st;
  if (::fstatfs(dir, &fs) != 0 || ::fstat(dir, &st) != 0) return false;
  return long(fs.f_type) == kXfs || (long(fs.f_type) == kExt4 && Ext4Journal(st.st_dev));
}

// File systems held in memory only: a crash loses their files anyway.
bool Volatile(long type) {
  constexpr long kTmpfs = 0x01021994, kRamfs = 0x858458f6;
  return type == kTmpfs || type == kRamfs;
}

} // namespace

FolderBatch::FolderBatch(const std::string& dir, const BatchFaults* faults) : faults_(faults) {
  dir_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_ < 0) why_ = std::strerror(errno);
  // A file without a name is given one through /proc.
  anonymous_ = !(faults && faults->namedCopies) && ::access("/proc/self/fd", X_OK) == 0;
  const BatchFaults::Syncs syncs = faults ? faults->syncs : BatchFaults::Syncs::AsFound;
  oneCommit_ = syncs == BatchFaults::Syncs::AsFound ? dir_ >= 0 && OrderedJournal(dir_)
                                                     : syncs == BatchFaults::Syncs::OneCommit;
}

FolderBatch::~FolderBatch() {
  DropPending();
  if (dir_ >= 0) ::close(dir_);
}

bool FolderBatch::DeletesNeedSyncedNames(const std::string& from) const {
  struct stat here, there;
  struct statfs fs;
  if (dir_ < 0 || ::fstat(dir_, &here) != 0 || ::stat(from.empty() ? "." : from.c_str(), &there) != 0 ||
      ::statfs(from.empty() ? "." : from.c_str(), &fs) != 0)
    return true;
  // One file system: one journal orders a name before a later deletion.
  if (here.st_dev == there.st_dev) return false;
  return !Volatile(long(fs.f_type));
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

bool FolderBatch::CopyData(int from, int to) {
  // In the kernel: the bytes go from page to page without passing through here.
  while (inKernel_) {
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    // Not between these files (another file system, an old kernel): copied
    // here from where it stopped.
    if (errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS && errno != EBADF) return false;
    inKernel_ = false;
  }
  // One buffer for every file: a fresh one each would leave the heap holding
  // their pages once the allocator stops mapping buffers this large.
  buffer_.resize(1 << 20);
  for (;;) {
    const ssize_t n = ::read(from, buffer_.data(), buffer_.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, buffer_.data(), std::size_t(n))) return false;
  }
}

bool FolderBatch::Copy(int from) {
  const int index = writes_++;
  // A file without a name where the file system has them: a run cut short
  // leaves nothing behind. Else a hidden name of its own.
  UniqueFd fd;
  std::string name;
  if (anonymous_) {
    fd = UniqueFd(::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) anonymous_ = false;
    if (!fd && anonymous_) {
      why_ = std::strerror(errno);
      return false;
    }
  }
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    name = kPendingPrefix + RandomSuffix();
    fd = UniqueFd(::openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) {
    why_ = std::strerror(errno);
    return false;
  }
  bool written = CopyData(from, fd.get());
  if (written && faults_ && faults_->writeAt == index) {
    errno = faults_->writeErrno;
    written = false;
  }
  if (!written) {
    why_ = std::strerror(errno);
    if (!name.empty()) ::unlinkat(dir_, name.c_str(), 0);
    return false;
  }
  // The write-back starts now, while the next files are written.
  ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  pending_.push_back(Pending{name, fd.Release()});
  return true;
}

bool FolderBatch::SyncWritten() {
  int err = 0;
  // Waiting for the write-back makes no commit of its own; the folder's sync
  // after the names makes the one commit.
  constexpr unsigned kWait = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  for (const Pending& file : pending_) {
    const int rc = oneCommit_ ? ::sync_file_range(file.fd, 0, 0, kWait) : ::fdatasync(file.fd);
    if (rc != 0 && err == 0) err = errno;
  }
  if (err == 0 && faults_ && faults_->syncErrno != 0) err = faults_->syncErrno;
  if (err != 0) {
    why_ = std::strerror(err);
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
  Pending& file = pending_.front();
  bool named = false;
  if (file.hidden.empty()) {
    // A link fails on an existing name: the no-replace step for a file without one.
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
    named = ::linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  } else {
    named = NameHidden(file.hidden, name);
  }
  if (named) {
    ::close(file.fd);
    pending_.erase(pending_.begin());
    named_ = true;
    if (faults_ && faults_->steps) faults_->steps("name " + name);
    return NameResult::Named;
  }
  if (errno == EEXIST) return NameResult::Taken;
  why_ = std::strerror(errno);
  return NameResult::Failed;
}

bool FolderBatch::NameHidden(const std::string& hidden, const std::string& name) {
  const char* from = hidden.c_str();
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
  return named;
}

bool FolderBatch::Sync() {
  if (!named_) return true;
  if (::fsync(dir_) != 0) {
    why_ = std::strerror(errno);
    return false;
  }
  named_ = false;
  if (faults_ && faults_->steps) faults_->steps("sync");
  return true;
}

void FolderBatch::DropPending() {
  for (const Pending& file : pending_) {
    ::close(file.fd);
    if (!file.hidden.empty()) ::unlinkat(dir_, file.hidden.c_str(), 0);
  }
  pending_.clear();
}

} // namespace zt::platform
