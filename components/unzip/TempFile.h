#pragma once
// A member's bytes on their way to disk: a new file under a private temporary
// name in the destination folder, created exclusively (never through an
// existing entry or link), renamed to its real name only when whole.
#include <cstdio>
#include <string>

namespace zt::unzip {

class TempFile final {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  /// Creates a fresh file in `dir`; false with `why` set on failure.
  bool Create(const std::string& dir, std::string& why);

  /// Appends bytes; false with `why` set (a full disk, for instance).
  bool Write(const void* data, std::size_t size, std::string& why);

  /// Closes the file and gives it `mode`; false with `why` set when the
  /// last bytes could not be written. The file stays for the caller.
  bool Finish(unsigned mode, std::string& why);

  /// The file's path (empty before Create).
  const std::string& Path() const { return path_; }

  /// Forgets the file without removing it (it has been handed on).
  void Release() { path_.clear(); }

 private:
  void Close();
  std::FILE* file_ = nullptr;
  std::string path_;
};

/// Removes a leftover temporary file; a link of that name is removed as itself.
void RemoveTempFile(const std::string& path);

} // namespace zt::unzip
