#pragma once
// The central directory of a zip archive, read on its own: the list of members
// that lets workers extract members independently, and the "made by" system
// and attributes that libarchive does not expose.
#include <cstdint>
#include <string>
#include <vector>
#include "platform/Error.h"

namespace zt::unzip {

struct CentralEntry {
  std::string name;             // stored name, bytes as in the archive
  std::uint64_t localOffset = 0; // local header, corrected for a leading stub
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;        // uncompressed size
  std::uint16_t flags = 0;       // general purpose bits
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;       // of the uncompressed bytes
  std::uint8_t system = 0;       // high byte of "version made by" (3 = Unix)
  std::uint32_t externalAttrs = 0;
};

struct CentralDirectory {
  std::vector<CentralEntry> entries; // in directory order
  std::uint64_t start = 0;           // corrected offset of the directory
};

enum class DirectoryStatus {
  Found,      // `dir` holds the directory
  Missing,    // no usable central directory (cut off or damaged)
  Unreadable, // the file cannot be opened or read; the error says so
};

/// Reads the central directory of the archive at `path`; when the file cannot
/// be opened or read, the error names it ("Cannot open the zip file ...").
DirectoryStatus ReadCentralDirectory(const std::string& path, CentralDirectory& dir,
                                     platform::Error* error = nullptr);

} // namespace zt::unzip
