#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/PosixFiles.h"

// The data folder as the installed program sees it; the build sets it from
// its install folders (other builds of this file, the fuzz targets', take
// the standard layout).
#ifndef ZT_DATA_FROM_PROGRAM
#define ZT_DATA_FROM_PROGRAM "../../share/zentrox-manager/"
#endif

namespace zt::platform {

namespace {

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// An XDG base folder from `variable`, else the home folder + `fallback`. A
// relative value is invalid by the XDG rules and is ignored.
std::string XdgDir(const char* variable, const char* fallback) {
  const char* xdg = std::getenv(variable);
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDir() + fallback;
  return StripTrailingSlashes(base);
}

// Creates one missing folder as private (0700 whatever the umask); true when
// it was created here, false when it already existed or could not be made.
bool MakePrivate(const std::string& dir, int& err) {
  if (::mkdir(dir.c_str(), 0700) != 0) {
    err = errno;
    return false;
  }
  ::chmod(dir.c_str(), 0700);
  return true;
}

} // namespace

std::string ExeDir() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
  buf.resize(static_cast<size_t>(n));
  const size_t slash = buf.rfind('/');
  return slash == std::string::npos ? std::string() : buf.substr(0, slash + 1);
}

std::string ProgramDataDir() {
  const std::string exe = ExeDir();
  const std::string shared = exe + ZT_DATA_FROM_PROGRAM;
  struct stat st {};
  if (!exe.empty() && ::stat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return shared;
  return exe;
}

bool WritableDir(const std::string& dir) {
  return !dir.empty() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  return WithSlash(tmp && *tmp ? tmp : "/tmp");
}

std::string ConfigDir() {
  return XdgDir("XDG_CONFIG_HOME", "/.config") + "/zentrox-manager";
}

std::string DataDir() {
  return XdgDir("XDG_DATA_HOME", "/.local/share") + "/zentrox-manager";
}

std::string CacheDir() {
  return XdgDir("XDG_CACHE_HOME", "/.cache") + "/zentrox-manager";
}

bool EnsurePrivateDir(const std::string& path, Error* error) {
  const std::string dir = StripTrailingSlashes(path);
  if (dir.empty()) return Fail(error, 0, "No folder name given");
  // Missing parents are made private as well; existing ones are not judged.
  for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    const std::string parent = dir.substr(0, slash);
    struct stat st;
    if (::stat(parent.c_str(), &st) == 0) continue;
    int err = 0;
    if (!MakePrivate(parent, err) && err != EEXIST)
      return Fail(error, err, "Cannot create folder ", parent, ": ", std::strerror(err));
  }
  int err = 0;
  if (!MakePrivate(dir, err) && err != EEXIST)
    return Fail(error, err, "Cannot create folder ", dir, ": ", std::strerror(err));
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) {
    err = errno;
    return Fail(error, err, "Cannot use folder ", dir, ": ", std::strerror(err));
  }
  if (S_ISLNK(st.st_mode)) return Fail(error, 0, "Folder ", dir, " is a symbolic link, not a private folder");
  if (!S_ISDIR(st.st_mode)) return Fail(error, 0, dir, " exists and is not a folder");
  if (st.st_uid != ::geteuid()) return Fail(error, 0, "Folder ", dir, " belongs to another user");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Fail(error, 0, "Folder ", dir, " is writable by other users");
  return true;
}

} // namespace zt::platform
