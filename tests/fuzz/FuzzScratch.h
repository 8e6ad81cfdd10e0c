#pragma once
// A private folder for a fuzz target's files, made once per process and
// removed at its end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace zt::fuzz {

class Scratch final {
 public:
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-fuzz-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    if (path_.empty()) std::abort();
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& path() const { return path_; }

  /// Writes `size` bytes to the file `name` in the folder; its path.
  std::string Put(const std::string& name, const uint8_t* data, size_t size) const {
    const std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) std::abort();
    return file;
  }

 private:
  std::string path_;
};

/// The process's scratch folder.
inline Scratch& ScratchFolder() {
  static Scratch scratch;
  return scratch;
}

}  // namespace zt::fuzz
