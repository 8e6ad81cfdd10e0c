#pragma once
// A deflated member too large to inflate whole: its compressed bytes read a
// block at a time and decoded by ISA-L's inflate through one bounded output
// block into the member's temporary file, so that a worker holds the same
// few hundred kilobytes whatever size the archive declares. As with the whole
// inflate, anything out of the ordinary is left to the streaming reader of
// libarchive, which says what is wrong.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "components/unzip/WholeInflate.h"
#include "platform/PageBuffer.h"

namespace zt::platform {
class TempFile;
}

namespace zt::unzip {

/// The size of each block read from the archive and each written out.
inline constexpr std::size_t kStreamBlock = 256 * 1024;

/// One worker's streaming decompressor and its two blocks, kept from member
/// to member.
class StreamInflater final {
 public:
  StreamInflater();
  ~StreamInflater();
  StreamInflater(const StreamInflater&) = delete;
  StreamInflater& operator=(const StreamInflater&) = delete;

  enum class Result {
    Done,        // every byte in `out`, the declared size and CRC met
    Undecodable, // leave the member to the streaming reader
    Stopped,     // `stop` was set
    WriteFailed, // writing `out` failed (errno set)
  };

  /// True for a member this class can take (deflated, not encrypted).
  static bool Takes(std::uint16_t method, std::uint16_t flags);

  /// Inflates the member from `archive` into `out`, calling `progress` with
  /// the bytes of each block written.
  Result Inflate(std::FILE* archive, const WholeMember& member, platform::TempFile& out,
                 const std::atomic<bool>& stop, const std::function<void(std::size_t)>& progress);

  /// Gives the blocks' and the decoder's pages back, keeping their address ranges.
  void DropPages() {
    state_.DropPages();
    in_.DropPages();
    out_.DropPages();
  }

 private:
  // ISA-L's decoder state (85 KiB), set up afresh for each member: in pages
  // of its own, so that an idle worker holds none of it.
  platform::PageBuffer state_;
  platform::PageBuffer in_;
  platform::PageBuffer out_;
};

} // namespace zt::unzip
