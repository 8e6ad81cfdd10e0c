#include "platform/SettingsHive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/HiveText.h"
#include "platform/Paths.h"
#include "platform/PosixFiles.h"

namespace zt::platform {

namespace {

const char* const kHiveName = "registry.reg";

// Creates the folder and its missing parents, private to the user.
bool MakeDirs(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The exclusive lock that serialises every access to the hive, between
// threads and between processes: flock on a lock file beside the hive (the
// hive itself is replaced by rename, so it cannot carry the lock).
class HiveLock final {
 public:
  explicit HiveLock(const std::string& dir) {
    fd_ = UniqueFd(::open((dir + "/" + kHiveName + ".lock").c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd_) return;
    int rc;
    do {
      rc = ::flock(fd_.get(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    locked_ = rc == 0;
  }
  ~HiveLock() {
    if (locked_) ::flock(fd_.get(), LOCK_UN);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  bool locked() const { return locked_; }

 private:
  UniqueFd fd_;
  bool locked_ = false;
};

enum class Loaded { Ok, Missing, Unparsable, Unreadable };

// What identifies one version of the file: a writer that holds the lock
// replaces it by rename (a new inode); one that does not still changes its
// size or times.
struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{}, ctime{};
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

Stamp StampOf(const struct stat& st) {
  return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed in place within one tick of the clock keeps its times: a
// version read that young is not trusted again without reading it anew.
bool OldEnough(const Stamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long age_ms = (now.tv_sec - stamp.mtime.tv_sec) * 1000LL + (now.tv_nsec - stamp.mtime.tv_nsec) / 1000000;
  return age_ms > 100;
}

// What a use of the cached hive did with it.
enum class Used { Unchanged, Written, Failed };

// The hive as last read or written, so that a start reads the file once and
// not once per value; every use checks first that the file is unchanged.
class HiveCache final {
 public:
  // Runs `use` on the hive of `path` (read anew only when the file changed);
  // `use` may change it and write the file. Missing, unreadable and
  // unparsable files are not passed on. An unparsable file is parsed once
  // while it stays unchanged; `unparsable` gets its bytes when `wantBytes`.
  template <typename Use>
  Loaded With(const std::string& path, std::string& unparsable, bool wantBytes, Use&& use) {
    std::lock_guard<std::mutex> guard(mutex_);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      Forget();
      return errno == ENOENT ? Loaded::Missing : Loaded::Unreadable;
    }
    const bool known = valid_ && trusted_ && path == path_ && StampOf(st) == stamp_;
    if (known && bad_ && !wantBytes) return Loaded::Unparsable;
    if (!known || bad_) {
      Forget();
      std::string bytes;
      UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      if (!fd) return errno == ENOENT ? Loaded::Missing : Loaded::Unreadable;
      if (::fstat(fd.get(), &st) != 0 || !ReadAll(fd.get(), bytes)) return Loaded::Unreadable;
      if (!hive::Parse(bytes, hive_)) {
        Forget();
        // Remembered as unparsable until the file changes: every value read
        // from it would otherwise parse the whole file again.
        Keep(path, StampOf(st), OldEnough(StampOf(st)));
        bad_ = true;
        if (wantBytes) unparsable = std::move(bytes);
        return Loaded::Unparsable;
      }
      Keep(path, StampOf(st), OldEnough(StampOf(st)));
    }
    switch (use(hive_)) {
      case Used::Unchanged: break;
      case Used::Written: Restamp(path); break;
      case Used::Failed: Forget(); break;
    }
    return Loaded::Ok;
  }

  // Takes `hive` as the content of `path`, just written by this process.
  void Written(const std::string& path, hive::Hive hive) {
    std::lock_guard<std::mutex> guard(mutex_);
    hive_ = std::move(hive);
    Restamp(path);
  }

 private:
  void Restamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Forget();
    Keep(path, StampOf(st), true);
  }
  void Keep(const std::string& path, const Stamp& stamp, bool trusted) {
    path_ = path, stamp_ = stamp, trusted_ = trusted, valid_ = true, bad_ = false;
  }
  void Forget() {
    valid_ = false;
    bad_ = false;
    hive_ = hive::Hive{};
  }

  std::mutex mutex_;
  bool valid_ = false, trusted_ = false;
  bool bad_ = false;  // the file of `stamp_` is unparsable
  std::string path_;
  Stamp stamp_;
  hive::Hive hive_;
};

HiveCache& Cache() {
  static HiveCache cache;
  return cache;
}

// The file that `path` finally names: a settings file that is a symbolic
// link (dotfile managers make them) is written through to its target, and
// the link stays. A relative target is taken from the link's folder.
std::string FinalTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n <= 0) return current;
    target.resize(size_t(n));
    if (target[0] != '/') {
      const size_t slash = current.rfind('/');
      target = (slash == std::string::npos ? std::string(".") : current.substr(0, slash)) + "/" + target;
    }
    current = target;
  }
  return current;  // a loop of links: the write fails as it would
}

// Replaces `path` (through a link to its target) so that no reader sees it
// half-written. The file keeps the mode it had (one a user opened to others,
// behind a link say); a new one is private. False with `why` on failure.
bool WriteDurably(const std::string& path, const std::string& bytes, std::string& why) {
  const std::string target = FinalTarget(path);
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  TempFile tmp(dir, target.substr(slash + 1), 0600);
  if (!tmp.ok()) {
    why = "Cannot create a file in folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  if ((exists && ::fchmod(tmp.fd(), old.st_mode & 07777) != 0) || !WriteAll(tmp.fd(), bytes) ||
      !tmp.CommitAs(target, true)) {
    why = "Cannot write file " + target + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

using Values = std::vector<std::pair<std::string, std::string>>;

// Sets `values` of `key`, creating the key; the caller holds the lock.
bool WriteLocked(const std::string& path, const std::string& key, const Values& values, std::string& why) {
  bool written = false;
  std::string unparsable;
  const Loaded state = Cache().With(path, unparsable, true, [&](hive::Hive& hive) {
    bool same = hive::HasKey(hive, key);
    for (const auto& [name, value] : values) {
      const std::string* old = hive::FindText(hive, key, name);
      same = same && old && *old == value;
    }
    if (same) {
      written = true;
      return Used::Unchanged;
    }
    hive::EnsureKey(hive, key);
    for (const auto& [name, value] : values) hive::SetText(hive, key, name, value);
    written = WriteDurably(path, hive::Format(hive), why);
    return written ? Used::Written : Used::Failed;
  });
  switch (state) {
    case Loaded::Ok:
      return written;
    case Loaded::Missing:
      break;
    case Loaded::Unreadable:
      // Replacing what cannot be read would lose it.
      why = "Cannot read file " + path + ": " + std::strerror(errno);
      return false;
    case Loaded::Unparsable:
      // Kept beside the new hive, never silently discarded.
      if (!WriteDurably(path + ".bad", unparsable, why)) return false;
      break;
  }
  hive::Hive fresh;
  hive::EnsureKey(fresh, key);
  for (const auto& [name, value] : values) hive::SetText(fresh, key, name, value);
  if (!WriteDurably(path, hive::Format(fresh), why)) return false;
  Cache().Written(path, std::move(fresh));
  return true;
}

} // namespace

std::string HivePath() {
  return ConfigDir() + "/" + kHiveName;
}

std::optional<std::string> HiveRead(const std::string& key, const std::string& name) {
  const std::string dir = ConfigDir();
  const std::string path = dir + "/" + kHiveName;
  // Reading still works where the lock cannot be taken (a read-only folder).
  std::optional<HiveLock> lock;
  if (MakeDirs(dir)) lock.emplace(dir);
  std::optional<std::string> found;
  bool hasKey = false;
  std::string unparsable;
  const Loaded state = Cache().With(path, unparsable, false, [&](hive::Hive& hive) {
    if (const std::string* text = hive::FindText(hive, key, name)) found = *text;
    hasKey = hive::HasKey(hive, key);
    return Used::Unchanged;
  });
  if (state == Loaded::Unparsable || state == Loaded::Unreadable || found) return found;
  // The key is created by its first use, a read included.
  std::string why;  // a read reports nothing; the next write says what fails
  if (lock && lock->locked() && !hasKey && hive::IsWritableName(key) && !key.empty()) WriteLocked(path, key, {}, why);
  return std::nullopt;
}

bool HiveWrite(const std::string& key, const std::string& name, const std::string& value) {
  return HiveWriteValues(key, {{name, value}});
}

bool HiveWriteValues(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values,
                     std::string* why) {
  std::string reason;
  const bool written = [&] {
    if (key.empty() || !hive::IsWritableName(key)) {
      reason = "A key name holds a control character";
      return false;
    }
    for (const auto& v : values)
      if (!hive::IsWritableName(v.first)) {
        reason = "A value name holds a control character";
        return false;
      }
    const std::string dir = ConfigDir();
    if (!MakeDirs(dir)) {
      reason = "Cannot make folder " + dir + ": " + std::strerror(errno);
      return false;
    }
    HiveLock lock(dir);
    if (!lock.locked()) {  // never write without the lock
      reason = "Cannot lock file " + dir + "/" + kHiveName + ".lock: " + std::strerror(errno);
      return false;
    }
    return WriteLocked(dir + "/" + kHiveName, key, values, reason);
  }();
  if (!written && why) *why = reason;
  return written;
}

} // namespace zt::platform
