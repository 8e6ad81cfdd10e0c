#include "components/unzip/TempFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace zt::unzip {
namespace {

// A prefix drawn once per process and a running number make names that no
// one guesses; exclusive creation settles any clash that remains.
std::string NextTempName() {
  static const unsigned long long prefix = [] {
    std::random_device rd;
    return (static_cast<unsigned long long>(rd()) << 32) ^ rd();
  }();
  static std::atomic<unsigned long long> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, ".zt-unzip-%016llx-%llu.tmp", prefix, counter.fetch_add(1));
  return name;
}

} // namespace

TempFile::~TempFile() {
  Close();
  if (!path_.empty()) RemoveTempFile(path_);
}

void TempFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool TempFile::Create(const std::string& dir, std::string& why) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = dir + "/" + NextTempName();
    // "x": fail when any entry of that name exists, a dangling link included.
    std::FILE* f = std::fopen(path.c_str(), "wbxe");
    if (f) {
      std::setvbuf(f, nullptr, _IONBF, 0); // blocks arrive large; write them straight through
      file_ = f;
      path_ = std::move(path);
      return true;
    }
    if (errno != EEXIST) {
      why = std::strerror(errno);
      return false;
    }
  }
  why = "no free temporary file name";
  return false;
}

bool TempFile::Write(const void* data, std::size_t size, std::string& why) {
  if (size == 0) return true;
  if (std::fwrite(data, 1, size, file_) == size) return true;
  why = std::strerror(errno);
  return false;
}

bool TempFile::Finish(unsigned mode, std::string& why) {
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) {
    why = std::strerror(errno);
    return false;
  }
  std::error_code ec;
  std::filesystem::permissions(path_, static_cast<std::filesystem::perms>(mode),
                               std::filesystem::perm_options::replace, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  return true;
}

void RemoveTempFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

} // namespace zt::unzip
