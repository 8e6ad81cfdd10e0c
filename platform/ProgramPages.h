#pragma once
// Bytes of the running program's own file (data compiled into it) mapped a
// second time, privately: reading them shares the file's cached pages, and a
// write copies only the page it touches instead of the whole range.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/PosixFiles.h"

namespace zt::platform {

class ProgramPages final {
 public:
  /// A private copy-on-write mapping of the bytes [data, data + size) of the
  /// program's loaded file; null when they are not bytes of that file (a
  /// heap or stack address, a library's) or the mapping cannot be made.
  static std::unique_ptr<ProgramPages> Map(const void* data, std::size_t size);

  ~ProgramPages();
  ProgramPages(const ProgramPages&) = delete;
  ProgramPages& operator=(const ProgramPages&) = delete;

  /// Puts the file's own page back in place of every page of the bytes that
  /// a write copied and that holds the file's bytes again (drawn over, then
  /// put back), freeing the copy: what the bytes read stays the same.
  /// Returns how many pages went back.
  std::size_t ReturnUnchanged();

  /// Whether no page that holds [from, from + size), bytes of this mapping,
  /// has been copied by a write: they still read as the program's own bytes
  /// at Original(). False for bytes outside the mapping, or when the kernel
  /// cannot tell.
  bool Unwritten(const std::uint8_t* from, std::size_t size) const;

  /// The program's loaded copy of the bytes the mapping was made of.
  const std::uint8_t* Original() const { return original_ + (bytes_ - static_cast<std::uint8_t*>(mapping_)); }

  /// The mapped copy of the bytes, writable.
  std::uint8_t* Bytes() const { return bytes_; }
  std::size_t Size() const { return size_; }

 private:
  ProgramPages(UniqueFd file, UniqueFd pagemap, std::size_t pageSize, off_t offset, void* mapping,
               std::size_t length, std::uint8_t* bytes, std::size_t size, const std::uint8_t* original)
      : file_(std::move(file)), pagemap_(std::move(pagemap)), pageSize_(pageSize), offset_(offset),
        mapping_(mapping), length_(length), bytes_(bytes), size_(size), original_(original) {}

  // The kernel's entries for `count` pages from page number `first`; nothing
  // when they cannot be read.
  std::optional<std::vector<std::uint64_t>> PageEntries(std::uintptr_t first, std::size_t count) const;

  UniqueFd file_;                // the program file the pages come from
  UniqueFd pagemap_;             // which of this process's pages are copies (may be closed)
  std::size_t pageSize_;
  off_t offset_;                 // where in it the mapping starts
  void* mapping_;
  std::size_t length_;
  std::uint8_t* bytes_;
  std::size_t size_;
  const std::uint8_t* original_;  // the program's loaded copy of the mapping's pages
};

/// Unmaps the pages of the program's read-only data [data, data + size) that
/// this process has read in, of those the bytes fill whole: they no longer
/// count to its memory, stay in the file cache and are mapped again at the
/// next read, so the bytes read the same. Reading a few bytes of the program
/// file can map a whole cached block of it. Nothing for bytes that are not the
/// program's read-only data. Returns how many pages were unmapped.
std::size_t ReleaseReadPages(const void* data, std::size_t size);

/// Copies the bytes [data, data + size) of the program's loaded file to the
/// file `fd` is open on, at its offset, inside the kernel: the program's pages
/// are not read into this process. Returns how many bytes were copied, 0 when
/// they are not bytes of the program's file; the caller writes the rest.
std::size_t SendProgramBytes(const void* data, std::size_t size, int fd);

} // namespace zt::platform
