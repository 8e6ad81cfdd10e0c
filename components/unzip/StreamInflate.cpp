#include "components/unzip/StreamInflate.h"

#include <algorithm>
#include <new>

#include "components/unzip/IsaL.h"
#include "platform/PosixFiles.h"

namespace zt::unzip {
namespace {

constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kFlagEncrypted = 1;

} // namespace

StreamInflater::StreamInflater() = default;

StreamInflater::~StreamInflater() = default;

bool StreamInflater::Takes(std::uint16_t method, std::uint16_t flags) {
  return method == kMethodDeflate && (flags & kFlagEncrypted) == 0;
}

StreamInflater::Result StreamInflater::Inflate(std::FILE* archive, const WholeMember& member,
                                               platform::TempFile& out, const std::atomic<bool>& stop,
                                               const std::function<void(std::size_t)>& progress) {
  const IsalLib& isal = Isal();
  if (!isal.inflate || !SeekMemberData(archive, member.offset)) return Result::Undecodable;
  if (!state_.Reserve(sizeof(inflate_state)) || !in_.Reserve(kStreamBlock) || !out_.Reserve(kStreamBlock))
    return Result::Undecodable;
  inflate_state& s = *new (state_.data()) inflate_state;
  isal.inflate_init(&s);
  // A raw deflate stream, with the CRC of what comes out kept as gzip keeps it,
  // which is the zip format's CRC.
  s.crc_flag = ISAL_GZIP_NO_HDR;
  std::uint64_t unread = member.compressedSize, written = 0;
  for (;;) {
    if (stop) return Result::Stopped;
    if (s.avail_in == 0 && unread > 0) {
      const std::size_t n = std::size_t(std::min<std::uint64_t>(kStreamBlock, unread));
      if (std::fread(in_.data(), 1, n, archive) != n) return Result::Undecodable;
      unread -= n;
      s.next_in = reinterpret_cast<std::uint8_t*>(in_.data());
      s.avail_in = std::uint32_t(n);
    }
    s.next_out = reinterpret_cast<std::uint8_t*>(out_.data());
    s.avail_out = std::uint32_t(kStreamBlock);
    if (isal.inflate(&s) != ISAL_DECOMP_OK) return Result::Undecodable;
    const std::size_t produced = kStreamBlock - s.avail_out;
    // The declared size bounds what is written, whatever the data holds.
    if (produced > member.size - written) return Result::Undecodable;
    if (produced > 0) {
      if (!out.Write(out_.data(), produced)) return Result::WriteFailed;
      written += produced;
      progress(produced);
    }
    if (s.block_state == ISAL_BLOCK_FINISH) break;
    // Nothing more to read and nothing more coming out: the data is cut short.
    if (produced == 0 && s.avail_in == 0 && unread == 0) return Result::Undecodable;
  }
  return written == member.size && s.crc == member.crc32 ? Result::Done : Result::Undecodable;
}

} // namespace zt::unzip
