#pragma once
// A deflated member inflated whole: its compressed bytes read in one go and
// decoded by libdeflate straight into memory, which is several times faster
// than a streaming inflate. Anything out of the ordinary (a damaged header,
// data that does not decode to the declared size) is left to the streaming
// reader, which knows the odd cases and says what is wrong.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/PageBuffer.h"

struct libdeflate_decompressor;

namespace zt::unzip {

/// Members larger than this (packed or not) are streamed instead, so that a
/// worker's memory stays bounded whatever the archive declares.
inline constexpr std::uint64_t kWholeInflateLimit = 512u << 10;

/// What the central directory says of a member.
struct WholeMember {
  std::uint64_t offset = 0;  // local header
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
};

/// Moves `archive` past the local header at `offset`, to the member's data;
/// false when no local header is there.
bool SeekMemberData(std::FILE* archive, std::uint64_t offset);

/// One worker's decompressor and buffers, kept from member to member.
class WholeInflater final {
 public:
  WholeInflater();
  ~WholeInflater();
  WholeInflater(const WholeInflater&) = delete;
  WholeInflater& operator=(const WholeInflater&) = delete;

  /// True for a member this class can take (deflated, within the limit).
  static bool Takes(std::uint16_t method, std::uint16_t flags, std::uint64_t compressedSize, std::uint64_t size);

  /// Inflates the member from `archive`; true when its bytes (at data(),
  /// `size` of them) decoded to the declared size and CRC. False: leave the
  /// member to the streaming reader.
  bool Inflate(std::FILE* archive, const WholeMember& member);
  const char* data() const { return out_.data(); }

  /// Gives the buffers' pages back, keeping their address ranges.
  void DropPages() {
    in_.DropPages();
    out_.DropPages();
  }

 private:
  libdeflate_decompressor* decompressor_ = nullptr;
  platform::PageBuffer in_;
  platform::PageBuffer out_;
};

} // namespace zt::unzip
