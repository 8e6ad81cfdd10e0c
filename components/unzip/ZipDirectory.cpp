#include "components/unzip/ZipDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

namespace zt::unzip {
namespace {

constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kEnd64Sig = 0x06064b50;
constexpr std::uint32_t kLocator64Sig = 0x07064b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocator64Size = 20;
constexpr std::size_t kEnd64Size = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kMaxComment = 0xffff;

std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) { return std::uint32_t(Le16(p)) | std::uint32_t(Le16(p + 2)) << 16; }
std::uint64_t Le64(const unsigned char* p) { return std::uint64_t(Le32(p)) | std::uint64_t(Le32(p + 4)) << 32; }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadAt(std::FILE* f, std::uint64_t offset, void* buffer, std::size_t size) {
  if (std::fseek(f, long(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, f) == size;
}

// Where the directory claims to be, before any correction for a stub.
struct EndRecord {
  std::uint64_t recordPos = 0; // position of the (zip64) end record in the file
  std::uint64_t entries = 0;
  std::uint64_t cdSize = 0;
  std::uint64_t cdOffset = 0;
  bool zip64 = false;
};

// Looks for the end of central directory record in the file's tail, the last
// plausible one first, and follows a zip64 locator when there is one.
bool FindEndRecord(std::FILE* f, std::uint64_t fileSize, EndRecord& end) {
  if (fileSize < kEndSize) return false;
  const std::size_t tailSize = std::size_t(std::min<std::uint64_t>(fileSize, kEndSize + kMaxComment));
  const std::uint64_t tailPos = fileSize - tailSize;
  std::vector<unsigned char> tail(tailSize);
  if (!ReadAt(f, tailPos, tail.data(), tailSize)) return false;

  for (std::size_t i = tailSize - kEndSize + 1; i-- > 0;) {
    const unsigned char* p = tail.data() + i;
    if (Le32(p) != kEndSig) continue;
    const std::uint64_t pos = tailPos + i;
    if (Le16(p + 20) > tailSize - i - kEndSize) continue; // comment runs past the end
    EndRecord e;
    e.recordPos = pos;
    e.entries = Le16(p + 10);
    e.cdSize = Le32(p + 12);
    e.cdOffset = Le32(p + 16);
    const bool oneDisk = Le16(p + 4) == 0 && Le16(p + 6) == 0 && Le16(p + 8) == Le16(p + 10);
    // A zip64 locator sits right before the record.
    if (pos >= kLocator64Size) {
      unsigned char loc[kLocator64Size];
      if (ReadAt(f, pos - kLocator64Size, loc, sizeof loc) && Le32(loc) == kLocator64Sig) {
        unsigned char rec[kEnd64Size];
        std::uint64_t recPos = Le64(loc + 8);
        bool ok = recPos + kEnd64Size <= pos && ReadAt(f, recPos, rec, sizeof rec) && Le32(rec) == kEnd64Sig;
        if (!ok && pos >= kLocator64Size + kEnd64Size) {
          // A stub in front shifts every offset; the record is then right before the locator.
          recPos = pos - kLocator64Size - kEnd64Size;
          ok = ReadAt(f, recPos, rec, sizeof rec) && Le32(rec) == kEnd64Sig;
        }
        if (ok) {
          e.recordPos = recPos;
          e.entries = Le64(rec + 32);
          e.cdSize = Le64(rec + 40);
          e.cdOffset = Le64(rec + 48);
          e.zip64 = true;
          end = e;
          return true;
        }
      }
    }
    if (!oneDisk) continue;
    if (e.cdSize > pos) continue;
    end = e;
    return true;
  }
  return false;
}

// Applies the zip64 extra field (id 1) of a directory entry: the 64-bit
// values of the fields whose 32-bit value is all ones, in their fixed order.
void ApplyZip64Extra(const unsigned char* extra, std::size_t size, CentralEntry& e, bool usizeMax, bool csizeMax,
                     bool offsetMax) {
  std::size_t i = 0;
  while (i + 4 <= size) {
    const std::uint16_t id = Le16(extra + i);
    const std::uint16_t len = Le16(extra + i + 2);
    if (i + 4 + len > size) return;
    if (id == 0x0001) {
      const unsigned char* p = extra + i + 4;
      std::size_t left = len;
      auto take = [&](std::uint64_t& field) {
        if (left < 8) return;
        field = Le64(p);
        p += 8;
        left -= 8;
      };
      if (usizeMax) take(e.size);
      if (csizeMax) take(e.compressedSize);
      if (offsetMax) take(e.localOffset);
      return;
    }
    i += 4 + len;
  }
}

} // namespace

DirectoryStatus ReadCentralDirectory(const std::string& path, CentralDirectory& dir, platform::Error* error) {
  dir = CentralDirectory{};
  // errno 0: the file ended before its directory did.
  const auto unreadable = [&](int err) {
    platform::Fail(error, err, "Cannot open the zip file \"", path, "\": ",
                   err ? std::strerror(err) : "unexpected end of file");
    return DirectoryStatus::Unreadable;
  };
  File f(std::fopen(path.c_str(), "rbe"));
  if (!f) return unreadable(errno);
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return unreadable(errno);
  const long endPos = std::ftell(f.get());
  if (endPos < 0) return unreadable(errno);
  const std::uint64_t fileSize = std::uint64_t(endPos);

  EndRecord end;
  if (!FindEndRecord(f.get(), fileSize, end)) return DirectoryStatus::Missing;
  if (end.cdSize > end.recordPos) return DirectoryStatus::Missing;
  // The directory ends right where the end record begins; a stub in front of
  // the archive shows as the difference to the offset the record claims.
  const std::uint64_t start = end.recordPos - end.cdSize;
  if (start < end.cdOffset) return DirectoryStatus::Missing;
  const std::uint64_t correction = start - end.cdOffset;

  std::vector<unsigned char> cd(std::size_t(end.cdSize));
  if (!cd.empty() && !ReadAt(f.get(), start, cd.data(), cd.size())) {
    return unreadable(std::ferror(f.get()) ? errno : 0);
  }

  std::size_t pos = 0;
  while (pos + kCentralSize <= cd.size()) {
    const unsigned char* p = cd.data() + pos;
    if (Le32(p) != kCentralSig) return DirectoryStatus::Missing;
    const std::size_t nameLen = Le16(p + 28);
    const std::size_t extraLen = Le16(p + 30);
    const std::size_t commentLen = Le16(p + 32);
    if (pos + kCentralSize + nameLen + extraLen + commentLen > cd.size()) return DirectoryStatus::Missing;
    CentralEntry e;
    e.system = p[5];
    e.flags = Le16(p + 8);
    e.method = Le16(p + 10);
    e.crc32 = Le32(p + 16);
    const std::uint32_t csize = Le32(p + 20);
    const std::uint32_t usize = Le32(p + 24);
    const std::uint32_t offset = Le32(p + 42);
    e.compressedSize = csize;
    e.size = usize;
    e.localOffset = offset;
    e.externalAttrs = Le32(p + 38);
    e.name.assign(reinterpret_cast<const char*>(p + kCentralSize), nameLen);
    ApplyZip64Extra(p + kCentralSize + nameLen, extraLen, e, usize == 0xffffffffu, csize == 0xffffffffu,
                    offset == 0xffffffffu);
    e.localOffset += correction;
    if (e.localOffset >= start) return DirectoryStatus::Missing;
    dir.entries.push_back(std::move(e));
    pos += kCentralSize + nameLen + extraLen + commentLen;
  }
  if (pos != cd.size()) return DirectoryStatus::Missing;
  // The 16-bit count of a plain record wraps for very large archives.
  const std::uint64_t count = dir.entries.size();
  if (end.zip64 ? count != end.entries : (count & 0xffff) != end.entries) return DirectoryStatus::Missing;
  dir.start = start;
  return DirectoryStatus::Found;
}

} // namespace zt::unzip
