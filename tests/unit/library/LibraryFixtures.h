#pragma once
// Scratch ROM folders for the game library's tests: files, zips made by
// Info-ZIP's zip, and the CRC a DAT gives for a file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "unit/platform/ScratchDir.h"

namespace zt::test {

/// The CRC-32 of `data`, as zip and DAT files give it.
inline std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

/// Makes `zipPath` with Info-ZIP's zip from `members` (name, bytes), written
/// flat into a folder of their own first. False when zip fails.
inline bool MakeZip(const std::string& zipPath, const std::vector<std::pair<std::string, std::string>>& members) {
  const std::string stage = zipPath + ".stage";
  std::filesystem::create_directories(stage);
  std::string cmd = "cd '" + stage + "' && zip -q -X '" + zipPath + "'";
  for (const auto& [name, bytes] : members) {
    WriteFile(stage + "/" + name, bytes);
    cmd += " '" + name + "'";
  }
  const bool made = std::system(cmd.c_str()) == 0;
  std::filesystem::remove_all(stage);
  return made;
}

} // namespace zt::test
