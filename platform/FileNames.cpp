/*
 * Finds, lists, creates, renames, reads and writes files on a POSIX file system under paths whose
 * letter case may differ from what is stored. Lookups and the mask searches first pass the path
 * through ResolveCase and then work on the stored spelling, while removal, RenameReplacing, KindOf
 * and OpenPlainFile take the name exactly, so a near match is not touched by mistake. The mask
 * searches test names with MatchMask, then filter by attributes or by entry type. Whole-file
 * writes run in two stages: StageFile fills a temporary file beside the target and CommitStaged
 * renames it into place. StagedWorkFile holds the state between those two stages, so its Write
 * must come before its Commit.
 */
#include "platform/FileNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/AsciiCase.h"
#include "platform/ProgramPages.h"
#include "platform/PosixFiles.h"

namespace zt::platform {

namespace {

// Glob match of name[ni..] against mask[mi..]; '*' any run, '?' one character.
bool Glob(std::string_view name, std::string_view mask) {
  // Backtracks to the latest star only, without recursion: on a mismatch that star takes one more
  // character and the mask resumes right after it. With "aXbXc" against "*xc", the first X
  // matches, b fails against c, the star grows to cover "aXb", and the final "Xc" then matches.
  size_t n = 0, m = 0;
  size_t starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Stars left at the end match an empty run; anything else left in the mask means the name was
  // too short.
  return m == mask.size();
}

// The read-only rule: the permission class this user falls in has no write bit
// (root's override is ignored, so the attribute means the same for everyone).
bool NotWritableByUser(const struct stat& st) {
  // The first class that fits decides alone, as in the kernel's own check: a file of mode 0466
  // owned by this user is read-only here although group and others may write it.
  const uid_t uid = geteuid();
  if (st.st_uid == uid) return (st.st_mode & S_IWUSR) == 0;
  if (st.st_gid == getegid()) return (st.st_mode & S_IWGRP) == 0;
  return (st.st_mode & S_IWOTH) == 0;
}

bool IsDotName(const std::string& name) {
  return name == "." || name == "..";
}

// Attributes from a followed stat (or the link itself when it dangles).
unsigned AttrsFromStat(const std::string& name, const struct stat& st) {
  // Each entry gets either faDirectory or faArchive, so the result is never 0 and GetAttributes
  // can use 0 for a missing entry.
  unsigned attrs = 0;
  if (S_ISDIR(st.st_mode))
    attrs |= faDirectory;
  else
    attrs |= faArchive;
  if (NotWritableByUser(st)) attrs |= faReadOnly;
  // "." and ".." are not hidden, so FindFiles returns them whenever folders are asked for, without
  // faHidden in the filter.
  if (!name.empty() && name[0] == '.' && !IsDotName(name)) attrs |= faHidden;
  return attrs;
}

std::string LastComponent(const std::string& path) {
  const std::string p = StripTrailingSlashes(path);
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The trailing slash has to go: with it, lstat would follow a link to a folder instead of
// describing the link.
bool LStat(const std::string& path, struct stat& st) {
  return ::lstat(StripTrailingSlashes(path).c_str(), &st) == 0;
}

bool Stat(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `want` without regard to ASCII case;
// the first in byte order when several do. Empty when none.
std::string FindNoCase(const std::string& dir, const std::string& want) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (IsDotName(name) || !EqualNoCaseAscii(name, want)) continue;
    // Taking the smallest name makes the result independent of the listing order: for "readme",
    // "README" wins over "Readme" because 'E' sorts before 'e'.
    if (best.empty() || name < best) best = name;
  }
  ::closedir(d);
  return best;
}

} // namespace

bool MatchMask(std::string_view name, std::string_view mask) {
  // "*.*" also matches names without a dot, which Glob would refuse. A mask such as "*.zip" is
  // then decided by comparing the last four characters, and Glob handles the rest.
  if (mask == "*.*" || mask == "*") return true;
  // "*.zip" and its kind, the masks of large folders: one look at the end of the name.
  if (const std::string_view tail = mask.substr(std::min<size_t>(1, mask.size()));
      !mask.empty() && mask[0] == '*' && tail.find_first_of("*?") == std::string_view::npos)
    return name.size() >= tail.size() && EqualNoCaseAscii(name.substr(name.size() - tail.size()), tail);
  return Glob(name, mask);
}

std::string ResolveCase(const std::string& path) {
  if (path.empty()) return path;
  struct stat st;
  // lstat, not stat, so that a dangling link counts as found under its exact name.
  if (::lstat(path.c_str(), &st) == 0) return path;  // the common case: exact

  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  // Turns false at the first component with no match in any case. Nothing below it can exist, so
  // the remaining components are copied without reading folders: "/Data/New/X" with only "/data"
  // on disk gives "/data/New/X".
  bool resolving = true;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string comp = path.substr(pos, slash - pos);
    const bool last = slash >= path.size();
    if (!comp.empty()) {
      std::string name = comp;
      if (resolving && !IsDotName(comp)) {
        const std::string parent = out.empty() ? std::string(".") : out;
        // Built on the part already resolved, so each component is looked up in the folder's
        // stored spelling and not in the one given.
        const std::string exact = out + comp;
        if (::lstat(exact.c_str(), &st) != 0) {
          const std::string found = FindNoCase(parent, comp);
          if (found.empty())
            resolving = false;  // the rest stays as given
          else
            name = found;
        }
      }
      out += name;
    }
    if (last) break;
    out += '/';
    pos = slash + 1;
  }
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return Stat(ResolveCase(path), st) && S_ISREG(st.st_mode);
}

bool DirExists(const std::string& path) {
  struct stat st;
  return Stat(ResolveCase(path), st) && S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return LStat(ResolveCase(path), st);
}

unsigned GetAttributes(const std::string& path) {
  const std::string real = ResolveCase(path);
  struct stat st;
  // The followed stat comes first, so a link to a folder reports faDirectory; the lstat serves a
  // link whose target is gone.
  if (!Stat(real, st) && !LStat(real, st)) return 0;
  return AttrsFromStat(LastComponent(real), st);
}

std::vector<DirEntry> FindFiles(const std::string& dir, const std::string& mask, unsigned attrMask) {
  std::vector<DirEntry> found;
  const std::string real = ResolveCase(dir.empty() ? std::string(".") : dir);
  const int dfd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return found;
  // On success the stream owns dfd and closedir closes it; only when fdopendir fails must dfd be
  // closed by hand. Until then dfd still serves the fstatat calls.
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return found;
  }
  const unsigned filtered = faHidden | faSystem | faVolumeId | faDirectory;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!MatchMask(name, mask)) continue;
    struct stat st;
    if (::fstatat(dfd, e->d_name, &st, 0) != 0 &&
        ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // vanished meanwhile
    const unsigned attrs = AttrsFromStat(name, st);
    // An entry is dropped when it has a filtered bit that the caller did not ask for. A hidden
    // folder has 2 + 16 = 18: with attrMask 16 the bit 2 remains and it is skipped, with 18 it is
    // kept. Read-only and archive bits never exclude an entry.
    if ((attrs & filtered & ~attrMask) != 0) continue;
    found.push_back(DirEntry{name, attrs});
  }
  ::closedir(d);
  return found;
}

std::vector<std::string> FindPlainFileNames(const std::string& dir, const std::string& mask) {
  std::vector<std::string> found;
  // The names are copied because each view points into the directory entry, which the next readdir
  // may overwrite.
  VisitPlainFileNames(dir, {mask}, [&found](std::string_view name) { found.emplace_back(name); });
  return found;
}

void VisitPlainFileNames(const std::string& dir, const std::vector<std::string>& masks,
                         const std::function<void(std::string_view)>& take, bool* lookedAt) {
  // Cleared before the early returns, so the caller gets a defined value even when nothing is
  // listed.
  if (lookedAt) *lookedAt = false;
  if (masks.empty()) return;
  const std::string real = ResolveCase(dir.empty() ? std::string(".") : dir);
  const int dfd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return;
  }
  const auto matches = [&masks](std::string_view name) {
    return std::any_of(masks.begin(), masks.end(), [name](const std::string& m) { return MatchMask(name, m); });
  };
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;  // hidden, and "." and ".."
    // DT_UNKNOWN must pass, since some file systems do not report types; such entries and links
    // are settled by the stat below.
    if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    const std::string_view name(e->d_name);
    if (!matches(name)) continue;
    if (e->d_type != DT_REG) {
      // Set before the stat, so a link that is dangling or leads to a folder counts too: the entry
      // is left out now, but a change at its target could bring it in.
      if (lookedAt) *lookedAt = true;
      struct stat st;
      if (::fstatat(dfd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    take(name);
  }
  ::closedir(d);
}

bool CreateDirs(const std::string& path) {
  if (path.empty()) return false;
  const std::string real = StripTrailingSlashes(ResolveCase(path));
  struct stat st;
  // Ends the recursion at the nearest existing ancestor; something there that is not a folder
  // makes the whole call fail.
  if (Stat(real, st)) return S_ISDIR(st.st_mode);
  const size_t slash = real.rfind('/');
  // Parents come first: for "/a/b/c" with only "/a" present, the inner call makes "/a/b" before
  // this one makes "c". A slash at position 0 means the parent is the root, which needs no
  // creating.
  if (slash != std::string::npos && slash > 0 && !CreateDirs(real.substr(0, slash))) return false;
  // EEXIST is accepted because another process may have made the folder since the check above; the
  // last stat confirms that it is a folder.
  if (::mkdir(real.c_str(), 0777) != 0 && errno != EEXIST) return false;
  return Stat(real, st) && S_ISDIR(st.st_mode);
}

bool RemoveDir(const std::string& path) {
  const std::string real = StripTrailingSlashes(path);
  struct stat st;
  if (!LStat(real, st)) return false;
  // rmdir refuses a symbolic link, so a link to a folder is unlinked, leaving its target alone.
  if (S_ISLNK(st.st_mode)) return ::unlink(real.c_str()) == 0;
  return ::rmdir(real.c_str()) == 0;
}

bool DeleteFileNormal(const std::string& path) {
  const std::string real = StripTrailingSlashes(path);
  struct stat st;
  if (!LStat(real, st) || S_ISDIR(st.st_mode)) return false;
  // chmod would follow a link, so only a regular file has its write bit set.
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) ::chmod(real.c_str(), (st.st_mode | S_IWUSR) & 07777);
  return ::unlink(real.c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  const std::string src = StripTrailingSlashes(ResolveCase(from));
  std::string dst = StripTrailingSlashes(ResolveCase(to));
  if (dst == src) {
    // Only the letter case changes: the target "exists" because it is the source.
    const std::string given = StripTrailingSlashes(to);
    // The target keeps the resolved folder and takes only its last component as given:
    // "dir/Foo.txt" renamed to "DIR/foo.txt" becomes "dir/foo.txt". If that equals the source,
    // nothing would change and the call fails as for an existing target.
    const size_t slash = dst.rfind('/');
    const std::string name = LastComponent(given);
    dst = (slash == std::string::npos ? std::string() : dst.substr(0, slash + 1)) + name;
    if (dst == src) return false;
    return ::rename(src.c_str(), dst.c_str()) == 0;
  }
  // The kernel refuses an existing target within the rename itself. As dst is resolved, "B.TXT" is
  // refused too when "b.txt" exists.
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing target.
  struct stat st;
  if (LStat(dst, st)) return false;
  return ::rename(src.c_str(), dst.c_str()) == 0;
}

EntryKind KindOf(const std::string& path) {
  struct stat st;
  if (!LStat(path, st)) return EntryKind::Missing;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
  struct stat st;
  // An exchange needs something at both names, so a missing target goes to the plain rename. So
  // does a folder, which rename refuses to replace with a file but an exchange would swap.
  if (LStat(to, st) && !S_ISDIR(st.st_mode)) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
      // The old file has the new one's former name now; the new one is in place.
      ::unlink(from.c_str());
      return true;
    }
    // A file system without the exchange renames as usual.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string FolderIdentity(const std::string& path) {
  struct stat st;
  if (!Stat(ResolveCase(path), st)) return {};
  // An inode number is unique only within its device, so both are needed; the colon keeps 1:23
  // apart from 12:3.
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool IsLink(const std::string& path) {
  struct stat st;
  return LStat(ResolveCase(path), st) && S_ISLNK(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  const UniqueFd fd = OpenFileForReading(path);
  if (!fd) return false;
  return ReadAll(fd.get(), data);
}

PlainRead OpenPlainFile(const std::string& path, UniqueFd& fd) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd) return errno == ELOOP || errno == ENXIO || errno == EISDIR ? PlainRead::NotPlain : PlainRead::Failed;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return PlainRead::Failed;
  // Folders and FIFOs can be opened read-only without an error, so the type is checked on the
  // descriptor, which cannot be swapped for another file in between.
  if (!S_ISREG(st.st_mode)) {
    fd.Reset();
    return PlainRead::NotPlain;
  }
  return PlainRead::Read;
}


CappedRead ReadFileUpTo(const std::string& path, std::size_t limit, std::string& data, std::uint64_t& size) {
  data.clear();
  size = 0;
  UniqueFd fd(::open(ResolveCase(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return CappedRead::Failed;
  size = static_cast<std::uint64_t>(st.st_size);
  if (size > limit) return CappedRead::TooLarge;
  data.reserve(size);
  // The file may grow while it is read: never past one byte over the limit.
  char buf[65536];
  while (data.size() <= limit) {
    // Asking for one byte beyond the limit tells a file of exactly `limit` bytes from one that
    // outgrew it. With limit 100 and a file that grows from 90 to 200 bytes, reading stops at 101
    // and the result is TooLarge with size 101.
    const ssize_t n = ::read(fd.get(), buf, std::min(sizeof buf, limit + 1 - data.size()));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return CappedRead::Failed;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  // Covers growth during the read, and files such as those in /proc that report size 0 but have
  // contents.
  size = std::max<std::uint64_t>(size, data.size());
  if (data.size() > limit) {
    data.clear();
    return CappedRead::TooLarge;
  }
  return CappedRead::Read;
}

namespace {

// `data` in a temporary file beside `path`, and in `real` the exact name it
// is to take; null, the error naming the file, on failure.
std::unique_ptr<TempFile> StageFile(const std::string& path, std::string_view data, std::string& real, Error* error) {
  // The folder is found as a user names it; the file is exactly the name given.
  const std::string given = StripTrailingSlashes(path);
  const size_t slash = given.rfind('/');
  const std::string dir =
      slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : ResolveCase(given.substr(0, slash)));
  // `dir` is "/" for a file in the root, and joining it unchanged would give "//name". With "work"
  // on disk, "Work/A.txt" becomes "work/A.txt": the folder is resolved, the file name is not.
  real = slash == std::string::npos ? given : (dir == "/" ? "" : dir) + given.substr(slash);
  // Beside the target, because a rename cannot cross file systems.
  auto tmp = std::make_unique<TempFile>(dir, LastComponent(real), 0666);
  if (!tmp->ok()) {
    // errno is saved at once, since building the message may change it.
    const int err = errno;
    Fail(error, err, "Cannot create a file in folder ", dir, ": ", std::strerror(err));
    return nullptr;
  }
  // Bytes compiled into the program (the built-in extender) are copied from
  // its file by the kernel, not read into this process's memory.
  const size_t sent = SendProgramBytes(data.data(), data.size(), tmp->fd());
  if (!WriteAll(tmp->fd(), data.data() + sent, data.size() - sent)) {
    const int err = errno;
    Fail(error, err, "Cannot write file ", real, ": ", std::strerror(err));
    return nullptr;
  }
  return tmp;
}

// Either rename replaces a link at the target as itself, never writing through it.
bool CommitStaged(TempFile& tmp, const std::string& real, bool scratch, Error* error) {
  if (!(scratch ? tmp.CommitReplacing(real) : tmp.CommitAs(real, false))) {
    const int err = errno;
    return Fail(error, err, "Cannot write file ", real, ": ", std::strerror(err));
  }
  return true;
}

bool WriteFileThrough(const std::string& path, std::string_view data, Error* error, bool scratch) {
  std::string real;
  const std::unique_ptr<TempFile> tmp = StageFile(path, data, real, error);
  // StageFile fills `real` even though the caller passes it empty; a null result skips the commit,
  // with the error already set.
  return tmp && CommitStaged(*tmp, real, scratch, error);
}

} // namespace

bool WriteWholeFile(const std::string& path, std::string_view data, Error* error) {
  return WriteFileThrough(path, data, error, false);
}

bool WriteWorkFile(const std::string& path, std::string_view data, Error* error) {
  return WriteFileThrough(path, data, error, true);
}

StagedWorkFile::StagedWorkFile() = default;
StagedWorkFile::~StagedWorkFile() = default;

bool StagedWorkFile::Write(const std::string& path, std::string_view data, Error* error) {
  // A second Write replaces the file staged before. After a failed one file_ is null, so Commit
  // cannot put earlier bytes under the new name.
  file_ = StageFile(path, data, target_, error);
  return file_ != nullptr;
}

bool StagedWorkFile::Commit(Error* error) {
  if (!file_) return Fail(error, EBADF, "Cannot write file ", target_, ": nothing was written for it");
  // Moved out first, so the object is empty after success and failure alike, and another Commit
  // without a Write fails with EBADF.
  const std::unique_ptr<TempFile> file = std::move(file_);
  return CommitStaged(*file, target_, true, error);
}

bool VisitEntryNames(const std::string& dir, const std::function<void(std::string_view name)>& each,
                     std::string& why) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    why = std::strerror(errno);
    return false;
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared again after each callback, which may have changed it.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    if (name != "." && name != "..") each(name);
    errno = 0;
  }
  // Read before closedir can overwrite it. On an error, the names listed up to then have already
  // gone to `each`.
  const int err = errno;
  ::closedir(d);
  if (err != 0) why = std::strerror(err);
  return err == 0;
}

} // namespace zt::platform
