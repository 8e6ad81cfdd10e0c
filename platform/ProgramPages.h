#pragma once
// Bytes of the running program's own file (data compiled into it) mapped a
// second time, privately: reading them shares the file's cached pages, and a
// write copies only the page it touches instead of the whole range.
#include <cstddef>
#include <cstdint>
#include <memory>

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

  /// The mapped copy of the bytes, writable.
  std::uint8_t* Bytes() const { return bytes_; }
  std::size_t Size() const { return size_; }

 private:
  ProgramPages(void* mapping, std::size_t length, std::uint8_t* bytes, std::size_t size)
      : mapping_(mapping), length_(length), bytes_(bytes), size_(size) {}

  void* mapping_;
  std::size_t length_;
  std::uint8_t* bytes_;
  std::size_t size_;
};

/// Copies the bytes [data, data + size) of the program's loaded file to the
/// file `fd` is open on, at its offset, inside the kernel: the program's pages
/// are not read into this process. Returns how many bytes were copied, 0 when
/// they are not bytes of the program's file; the caller writes the rest.
std::size_t SendProgramBytes(const void* data, std::size_t size, int fd);

} // namespace zt::platform
