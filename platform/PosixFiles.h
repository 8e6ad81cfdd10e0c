#pragma once
// Small POSIX file helpers: shared by the platform sources; TempFile is for
// every layer that writes a file which no one may see half-written.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zt::platform {

/// The path without trailing '/' (a lone "/" stays), so lstat sees a link itself.
std::string StripTrailingSlashes(const std::string& path);

/// Owns a file descriptor; closes it when it goes.
class UniqueFd final {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  /// Closes now; false when close reports an error.
  bool Reset();

 private:
  int fd_;
};

/// Opens an existing file to read, its folders found without regard to case
/// and its own name as the user gave it (then without regard to case); not
/// open (errno set) when that fails.
UniqueFd OpenFileForReading(const std::string& path);

/// Reads up to `size` bytes at `offset` of `fd` into `data` (fewer only at
/// the end of the file), without moving the file's position, so threads may
/// share one descriptor; false (errno set) on a read error.
bool ReadAt(int fd, std::uint64_t offset, std::size_t size, std::string& data);

/// Reads everything from `fd` into `data`; false on a read error.
bool ReadAll(int fd, std::string& data);

/// Writes all of `data`, retrying short writes; false on an error.
bool WriteAll(int fd, const std::string& data);
bool WriteAll(int fd, const void* data, std::size_t size);

/// Eight random letters and digits, for names no other process picks.
std::string RandomSuffix();

/// A new file with a unique hidden name in `dir`, removed again unless
/// committed or released: the way to replace a file so that no reader sees
/// it half-written. Created exclusively, never through an existing entry or link.
class TempFile final {
 public:
  /// Creates "<dir>/.<base>.XXXXXXXX" with `mode` (the umask applies);
  /// ok() tells whether it was made, errno why not.
  TempFile(const std::string& dir, const std::string& base, unsigned mode);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return static_cast<bool>(fd_); }
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }

  /// Appends `size` bytes; false (errno set) on an error, a full disk say.
  bool Write(const void* data, std::size_t size);

  /// Closes the file (after fsync when `durable`) and renames it over `target`;
  /// with `durable` the folder is synced too. False (file removed) on failure.
  bool CommitAs(const std::string& target, bool durable);

  /// Closes the file and puts it at `target` by RenameReplacing: for a file
  /// that need not survive a crash. False (file removed) on failure.
  bool CommitReplacing(const std::string& target);

  /// Closes the file and gives it exactly `mode`; false (errno set) when the
  /// file could not be finished. It stays under its temporary name.
  bool Close(unsigned mode);

  /// Hands the file over to the caller, who renames or removes it: this
  /// object no longer removes it. Returns its path.
  std::string Release();

 private:
  UniqueFd fd_;
  std::string dir_;
  std::string path_;
  bool committed_ = false;
};

} // namespace zt::platform
