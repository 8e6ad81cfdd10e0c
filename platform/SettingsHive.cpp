#include "platform/SettingsHive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Reads and parses the hive; `bytes` keeps the file as read.
Loaded Load(const std::string& path, hive::Hive& hive, std::string& bytes) {
  bytes.clear();
  hive = hive::Hive{};
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return errno == ENOENT ? Loaded::Missing : Loaded::Unreadable;
  if (!ReadAll(fd.get(), bytes)) return Loaded::Unreadable;
  return hive::Parse(bytes, hive) ? Loaded::Ok : Loaded::Unparsable;
}

bool WriteDurably(const std::string& dir, const std::string& target, const std::string& bytes) {
  TempFile tmp(dir, kHiveName, 0600);
  return tmp.ok() && WriteAll(tmp.fd(), bytes) && tmp.CommitAs(target, true);
}

bool Store(const std::string& dir, const hive::Hive& hive) {
  return WriteDurably(dir, dir + "/" + kHiveName, hive::Format(hive));
}

} // namespace

std::string HivePath() {
  return ConfigDir() + "/" + kHiveName;
}

std::optional<std::string> HiveRead(const std::string& key, const std::string& name) {
  const std::string dir = ConfigDir();
  // Reading still works where the lock cannot be taken (a read-only folder).
  std::optional<HiveLock> lock;
  if (MakeDirs(dir)) lock.emplace(dir);
  hive::Hive hive;
  std::string bytes;
  const Loaded state = Load(dir + "/" + kHiveName, hive, bytes);
  if (state == Loaded::Unparsable || state == Loaded::Unreadable) return std::nullopt;
  if (const std::string* text = hive::FindText(hive, key, name)) return *text;
  // The key is created by its first use, a read included.
  if (lock && lock->locked() && !hive::HasKey(hive, key) && hive::IsWritableName(key) && !key.empty()) {
    hive::EnsureKey(hive, key);
    Store(dir, hive);
  }
  return std::nullopt;
}

bool HiveWrite(const std::string& key, const std::string& name, const std::string& value) {
  if (key.empty() || !hive::IsWritableName(key) || !hive::IsWritableName(name)) return false;
  const std::string dir = ConfigDir();
  if (!MakeDirs(dir)) return false;
  HiveLock lock(dir);
  if (!lock.locked()) return false;  // never write without the lock
  const std::string path = dir + "/" + kHiveName;
  hive::Hive hive;
  std::string bytes;
  switch (Load(path, hive, bytes)) {
    case Loaded::Ok:
      if (const std::string* old = hive::FindText(hive, key, name); old && *old == value) return true;
      break;
    case Loaded::Missing:
      break;
    case Loaded::Unreadable:
      return false;  // replacing what cannot be read would lose it
    case Loaded::Unparsable:
      // Kept beside the new hive, never silently discarded.
      if (!WriteDurably(dir, path + ".bad", bytes)) return false;
      hive = hive::Hive{};
      break;
  }
  hive::SetText(hive, key, name, value);
  return Store(dir, hive);
}

} // namespace zt::platform
