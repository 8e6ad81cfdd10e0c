// The kept copy: a header naming the DAT, its stamp and the archive list (its
// length and a 64-bit FNV-1a hash of its names), then per game its archive and
// facts, and per ROM file its five fields, each field ended by a NUL (which
// neither XML text nor a file name can hold).
#include "library/DatKeptCopy.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"

namespace zt::library {
namespace {

constexpr const char* kMagic = "zt-dat-names 1\n";
// A file changed this lately may change again within the same clock tick
// without its times showing it: it is not kept yet.
constexpr std::int64_t kSettledNs = 2'000'000'000;

std::string KeptFile() {
  return platform::CacheDir() + "/dat-names";
}

std::uint64_t ListHash(const std::vector<std::string>& archives) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string& name : archives) {
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0u) * 1099511628211ull;
  }
  return hash;
}

std::string Header(const std::string& dat, const DatStamp& s, const std::vector<std::string>& archives) {
  return kMagic + dat + "\n" + std::to_string(s.device) + " " + std::to_string(s.inode) + " " + std::to_string(s.size) +
         " " + std::to_string(s.modifiedNs) + " " + std::to_string(s.changedNs) + "\n" +
         std::to_string(archives.size()) + " " + std::to_string(ListHash(archives)) + "\n";
}

void Field(std::string& out, std::string_view value) {
  out.append(value).push_back('\0');
}

// Takes the next field off `rest`; false when it is cut short.
bool Next(std::string_view& rest, std::string_view& field) {
  const std::size_t end = rest.find('\0');
  if (end == std::string_view::npos) return false;
  field = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return true;
}

bool Number(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  const std::string copy(text);
  value = std::strtoull(copy.c_str(), &end, 10);
  return *end == '\0';
}

} // namespace

std::optional<DatStamp> StampOfDat(const std::string& dat) {
  const platform::EntryInfo e = platform::ExactEntry(dat);
  if (!e.isFile) return std::nullopt;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  if (now - std::max(e.modifiedNs, e.changedNs) < kSettledNs) return std::nullopt;
  return DatStamp{e.device, e.inode, e.size, e.modifiedNs, e.changedNs};
}

std::optional<MetadataRead> LoadKeptDat(const std::string& dat, const DatStamp& now,
                                        const std::vector<std::string>& archives) {
  std::string data;
  if (!platform::ReadWholeFile(KeptFile(), data)) return std::nullopt;
  const std::string header = Header(dat, now, archives);
  if (data.compare(0, header.size(), header) != 0) return std::nullopt;
  std::string_view rest(data);
  rest.remove_prefix(header.size());
  MetadataRead read;
  std::string_view f[9];
  while (!rest.empty()) {
    for (std::string_view& field : f)
      if (!Next(rest, field)) return std::nullopt;
    std::uint64_t roms = 0;
    if (!Number(f[8], roms) || roms > rest.size()) return std::nullopt;
    GameFacts& g = read.games[std::string(f[0])];
    g.title = f[1];
    g.year = f[2];
    g.maker = f[3];
    g.datName = f[4];
    g.cloneOf = f[5];
    g.romOf = f[6];
    g.listsRoms = f[7] == "1";
    g.roms.reserve(roms);
    for (std::uint64_t r = 0; r < roms; ++r) {
      std::string_view name, size, crc, flags, merge;
      std::uint64_t sizeValue = 0, crcValue = 0;
      if (!Next(rest, name) || !Next(rest, size) || !Next(rest, crc) || !Next(rest, flags) || !Next(rest, merge) ||
          !Number(size, sizeValue) || !Number(crc, crcValue) || flags.size() != 2)
        return std::nullopt;
      g.roms.push_back({std::string(name), sizeValue, std::uint32_t(crcValue), flags[0] == '1', flags[1] == '1',
                        std::string(merge)});
    }
  }
  return read;
}

void KeepDat(const std::string& dat, const DatStamp& stamp, const std::vector<std::string>& archives,
             const MetadataRead& read) {
  if (read.problem || read.stopped) return;
  std::string data = Header(dat, stamp, archives);
  for (const auto& [archive, g] : read.games) {
    for (std::string_view field : {std::string_view(archive), std::string_view(g.title), std::string_view(g.year),
                                   std::string_view(g.maker), std::string_view(g.datName),
                                   std::string_view(g.cloneOf), std::string_view(g.romOf)})
      Field(data, field);
    Field(data, g.listsRoms ? "1" : "0");
    Field(data, std::to_string(g.roms.size()));
    for (const RomFile& rom : g.roms) {
      Field(data, rom.name);
      Field(data, std::to_string(rom.size));
      Field(data, std::to_string(rom.crc));
      Field(data, std::string{rom.hasSize ? '1' : '0', rom.hasCrc ? '1' : '0'});
      Field(data, rom.merge);
    }
  }
  if (platform::CreateDirs(platform::CacheDir())) platform::WriteWholeFile(KeptFile(), data);
}

} // namespace zt::library
