/*
 * Keys each archive's on-disk name by its ASCII-lowered form, so lookups must fold the same way.
 */
#include "library/ArchiveIndex.h"

#include "platform/AsciiCase.h"

namespace zt::library {

ArchiveIndex::ArchiveIndex(const std::vector<std::string>& archives) {
  byFolded_.reserve(archives.size());
  for (const std::string& a : archives) byFolded_.try_emplace(platform::LowerAscii(a), a);
}

const std::string* ArchiveIndex::Find(std::string_view name) const {
  const auto it = byFolded_.find(platform::LowerAscii(std::string(name)));
  // Points into the map: not valid once this index is destroyed or assigned over.
  return it == byFolded_.end() ? nullptr : &it->second;
}

} // namespace zt::library
