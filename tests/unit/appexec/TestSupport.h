#pragma once
// Helpers shared by the launcher's tests: a temporary folder, small scripts,
// and the probe's report.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

namespace fs = std::filesystem;

inline const char* const kProbe = "zt-appexec-probe";

/// A fresh folder under the temporary folder, removed with its contents.
class TempFolder final {
 public:
  TempFolder() {
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
      path_ = (base / ("zt-exec-" + std::to_string(rd()))).string();
      std::error_code ec;
      if (fs::create_directory(path_, ec)) break;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// Writes `content` to `path` with the given permission bits.
inline void WriteFile(const std::string& path, const std::string& content,
                      fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }
  fs::permissions(path, perms);
}

/// A shell script that exits with `code`.
inline void WriteScript(const std::string& path, int code) {
  WriteFile(path, "#!/bin/sh\nexit " + std::to_string(code) + "\n", fs::perms::owner_all);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// The probe's report: each key with its values in order.
inline std::map<std::string, std::vector<std::string>> ReadReport(const std::string& path) {
  std::map<std::string, std::vector<std::string>> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)].push_back(line.substr(eq + 1));
  }
  return out;
}

/// Polls `done` every 10 ms for up to `ms` milliseconds.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

/// Sets an environment variable for the scope, restoring it afterwards.
class ScopedEnv final {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    if (old) old_ = old;
    had_ = old != nullptr;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

/// Keeps the current folder for the scope.
class KeepCurrentFolder final {
 public:
  KeepCurrentFolder() : saved_(fs::current_path()) {}
  ~KeepCurrentFolder() {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }

 private:
  fs::path saved_;
};

} // namespace test_support
