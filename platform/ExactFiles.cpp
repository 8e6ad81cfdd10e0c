/*
 * Reads entry details, renames and appends using each path as given, straight through system
 * calls. Both entry functions note first whether the path itself is a link, then fill the rest
 * from what it leads to.
 */
#include "platform/ExactFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include "platform/PosixFiles.h"

namespace zt::platform {
namespace {

std::int64_t Ns(const struct timespec& t) {
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void Fill(EntryInfo& info, const struct stat& st) {
  info.exists = true;
  info.isFile = S_ISREG(st.st_mode);
  info.isDir = S_ISDIR(st.st_mode);
  info.modifiedNs = Ns(st.st_mtim);
  info.changedNs = Ns(st.st_ctim);
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.size = std::uint64_t(st.st_size);
}

// The path to look at ("" is the current folder), and whether the entry
// itself is a link.
std::string LinkLookedAt(const std::string& path, EntryInfo& info) {
  const std::string name = path.empty() ? std::string(".") : path;
  struct stat st;
  // A trailing '/' would make lstat follow a link to a folder.
  if (::lstat(StripTrailingSlashes(name).c_str(), &st) == 0) info.isLink = S_ISLNK(st.st_mode);
  return name;
}

} // namespace

EntryInfo ExactEntry(const std::string& path) {
  EntryInfo info;
  const std::string name = LinkLookedAt(path, info);
  struct stat st;
  // stat follows links, so a dangling link returns with isLink true and exists false.
  if (::stat(name.c_str(), &st) != 0) return info;
  Fill(info, st);
  return info;
}

EntryInfo OpenedFolderEntry(const std::string& path) {
  EntryInfo info;
  const std::string name = LinkLookedAt(path, info);
  struct stat st;
  // Asking the opened descriptor ties the details to the folder that was really opened; a folder
  // that cannot be opened, or a plain file, leaves exists false.
  const UniqueFd fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd && ::fstat(fd.get(), &st) == 0) Fill(info, st);
  return info;
}

bool RenameNoReplaceExact(const std::string& from, const std::string& to) {
  // The kernel refuses an existing target as part of the rename itself, so no other process can
  // create one between a check and the move.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool AppendToFile(const std::string& path, const std::string& data) {
  // O_APPEND puts each write at the file's current end, even if another process has added to it.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  return fd && WriteAll(fd.get(), data) && fd.Reset();
}

std::int64_t WallClockNs() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

} // namespace zt::platform
