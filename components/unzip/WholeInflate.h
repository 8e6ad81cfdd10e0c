#pragma once
// A deflated member inflated whole: its compressed bytes read in one go and
// decoded by libdeflate straight into memory, which is several times faster
// than a streaming inflate. Anything out of the ordinary (a damaged header,
// data that does not decode to the declared size) is left to the streaming
// reader, which knows the odd cases and says what is wrong.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/PageBuffer.h"

struct libdeflate_decompressor;

namespace zt::unzip {

/// Members larger than this (packed or not) are streamed instead, so that a
/// worker's memory stays bounded whatever the archive declares.
inline constexpr std::uint64_t kWholeInflateLimit = 512u << 10;

/// What the workers of one pool may hold at once in larger members inflated
/// whole: room for two of about 10 MiB (a 7 MB member and its packed bytes),
/// and with what every worker may hold besides (its small members, its
/// streaming blocks: a few MiB in all) well under the 32 MiB a launch may
/// add to the program's memory.
inline constexpr std::uint64_t kWholeBudget = 22u << 20;

/// The memory a whole inflater's buffer of `capacity` bytes (0: none yet)
/// may hold while its first `bytes` are used. One too small is mapped afresh
/// to exactly `bytes`, whose pages are then all it holds; one reused for
/// fewer bytes than it has may also fault in the rest of the huge page the
/// last of them falls in, up to its end.
inline std::uint64_t BufferCost(std::uint64_t bytes, std::uint64_t capacity) {
  constexpr std::uint64_t page = 4096, hugePage = 2u << 20;
  const auto pages = [](std::uint64_t n) { return (n + page - 1) / page * page; };
  if (bytes > capacity) return pages(bytes);
  return std::min(pages(bytes) + hugePage, pages(capacity));
}

/// The budget of kWholeBudget that one pool's workers share: a larger member
/// is inflated whole while it has room, else streamed.
class WholeBudget final {
 public:
  explicit WholeBudget(std::uint64_t bytes) : total_(bytes), left_(bytes) {}
  /// True for a member that may take the budget at all: one of at most half
  /// of it, so that two go whole at once and one large member never holds
  /// it alone while the others, which would fill it in turn, stream.
  bool Admits(std::uint64_t cost) const { return cost <= total_ / 2; }
  /// Takes `bytes` when that many are left; true when they were.
  bool Take(std::uint64_t bytes) {
    std::uint64_t left = left_.load();
    while (left >= bytes)
      if (left_.compare_exchange_weak(left, left - bytes)) return true;
    return false;
  }
  /// Gives back what Take() took.
  void Give(std::uint64_t bytes) { left_.fetch_add(bytes); }
  /// What is left to take.
  std::uint64_t Left() const { return left_.load(); }

 private:
  const std::uint64_t total_;
  std::atomic<std::uint64_t> left_;
};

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

  /// True for a member this class always takes (deflated, within the limit
  /// of the small ones).
  static bool Takes(std::uint16_t method, std::uint16_t flags, std::uint64_t compressedSize, std::uint64_t size);

  /// Inflates the member from `archive`; true when its bytes (at data(),
  /// `size` of them) decoded to the declared size and CRC. False: leave the
  /// member to the streaming reader.
  bool Inflate(std::FILE* archive, const WholeMember& member);
  const char* data() const { return out_.data(); }

  /// The memory its buffers may hold while a member of `packed` and `size`
  /// bytes is inflated: BufferCost() of each.
  std::uint64_t Cost(std::uint64_t packed, std::uint64_t size) const {
    return BufferCost(packed, in_.capacity()) + BufferCost(size, out_.capacity());
  }

  /// Gives the buffers' pages back, keeping their address ranges.
  void DropPages() {
    in_.DropPages();
    out_.DropPages();
  }
  /// Gives back the pages past the first `packed` bytes of the one buffer and
  /// the first `size` of the other.
  void DropPagesPast(std::uint64_t packed, std::uint64_t size);

 private:
  libdeflate_decompressor* decompressor_ = nullptr;
  platform::PageBuffer in_;
  platform::PageBuffer out_;
};

} // namespace zt::unzip
