#include "components/unzip/WholeInflate.h"

#include <libdeflate.h>

#include <cstring>

#include "components/unzip/Crc32.h"

namespace zt::unzip {
namespace {

constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kFlagEncrypted = 1;
constexpr std::size_t kLocalHeaderSize = 30;

// A buffer of many megabytes faults in 4 KB pages one by one, each zeroed
// on the spot, and that costs as much as a good part of the inflate; in
// 2 MB pages the faults all but vanish. Only a hint: without transparent
// huge pages nothing changes.
bool Reserve(platform::PageBuffer& buffer, std::size_t size) {
  const char* before = buffer.data();
  if (!buffer.Reserve(size)) return false;
  if (buffer.data() != before) buffer.PreferHugePages();
  return true;
}

unsigned Le16(const unsigned char* p) {
  return unsigned(p[0]) | unsigned(p[1]) << 8;
}

} // namespace

bool SeekMemberData(std::FILE* archive, std::uint64_t offset) {
  unsigned char header[kLocalHeaderSize];
  if (std::fseek(archive, long(offset), SEEK_SET) != 0 || std::fread(header, 1, sizeof header, archive) != sizeof header ||
      std::memcmp(header, "PK\3\4", 4) != 0)
    return false;
  const long skip = long(Le16(header + 26)) + long(Le16(header + 28));  // name and extra field
  return std::fseek(archive, skip, SEEK_CUR) == 0;
}

WholeInflater::WholeInflater() : decompressor_(libdeflate_alloc_decompressor()) {}

WholeInflater::~WholeInflater() {
  if (decompressor_) libdeflate_free_decompressor(decompressor_);
}

void WholeInflater::DropPagesPast(std::uint64_t packed, std::uint64_t size) {
  in_.DropPagesPast(std::size_t(packed));
  out_.DropPagesPast(std::size_t(size));
}

bool WholeInflater::Takes(std::uint16_t method, std::uint16_t flags, std::uint64_t compressedSize,
                          std::uint64_t size) {
  return method == kMethodDeflate && (flags & kFlagEncrypted) == 0 && compressedSize <= kWholeInflateLimit &&
         size <= kWholeInflateLimit;
}

bool WholeInflater::Inflate(std::FILE* archive, const WholeMember& member) {
  if (!decompressor_ || !SeekMemberData(archive, member.offset)) return false;

  const std::size_t packed = std::size_t(member.compressedSize);
  const std::size_t size = std::size_t(member.size);
  if (!Reserve(in_, packed) || !Reserve(out_, size)) return false;
  if (std::fread(in_.data(), 1, packed, archive) != packed) return false;
  std::size_t got = 0;
  if (libdeflate_deflate_decompress(decompressor_, in_.data(), packed, out_.data(), size, &got) !=
          LIBDEFLATE_SUCCESS ||
      got != size)
    return false;
  return Crc32(0, out_.data(), size) == member.crc32;
}

} // namespace zt::unzip
