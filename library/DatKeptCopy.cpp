// The kept copy: a header naming the DAT, its stamp and the archive list (its
// length and a 64-bit FNV-1a hash of its names), a line "crc <CRC-32 of all
// that follows>", the list's title order with the DAT's names (an index of
// four bytes, least significant first, per archive), then per game, in the
// list's order, its length (four bytes), its archive and facts, and per ROM
// file its five fields, each field ended by a NUL (which neither XML text
// nor a file name can hold).
#include "library/DatKeptCopy.h"

#include <libdeflate.h>

#include <chrono>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "library/TitleOrder.h"
#include "support/GameTitle.h"

namespace zt::library {
namespace {

constexpr const char* kMagic = "zt-dat-names 4\n";
constexpr std::uint32_t kNone = 0xffffffffu;
// A file changed this lately may change again within the same clock tick
// without its times showing it: it is not kept yet.
constexpr std::int64_t kSettledNs = 2'000'000'000;

std::uint32_t Crc(std::string_view bytes) {
  return bytes.empty() ? 0 : std::uint32_t(libdeflate_crc32(0, bytes.data(), bytes.size()));
}

std::string CrcLine(std::string_view body) {
  return "crc " + std::to_string(Crc(body)) + "\n";
}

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

void PutU32(std::string& out, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(char((v >> (8 * b)) & 0xff));
}

std::uint32_t GetU32(std::string_view in) {
  std::uint32_t v = 0;
  for (int b = 0; b < 4; ++b) v |= std::uint32_t(static_cast<unsigned char>(in[b])) << (8 * b);
  return v;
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

std::shared_ptr<const KeptDatNames> KeptDatNames::Load(const std::string& dat, const DatStamp& now,
                                                      const std::vector<std::string>& archives) {
  auto kept = std::shared_ptr<KeptDatNames>(new KeptDatNames);
  std::string& data = kept->data_;
  if (!platform::ReadWholeFile(KeptFile(), data)) return nullptr;
  const std::string header = Header(dat, now, archives);
  if (data.compare(0, header.size(), header) != 0) return nullptr;
  std::string_view rest(data);
  rest.remove_prefix(header.size());
  // Any byte changed since it was written, and the copy is passed over.
  const std::size_t crcEnd = rest.find('\n');
  if (crcEnd == std::string_view::npos || rest.substr(0, crcEnd + 1) != CrcLine(rest.substr(crcEnd + 1)))
    return nullptr;
  rest.remove_prefix(crcEnd + 1);
  if (rest.size() < 4 * archives.size()) return nullptr;
  kept->order_.resize(archives.size());
  std::vector<bool> seen(archives.size(), false);
  for (std::size_t i = 0; i < archives.size(); ++i) {
    const std::size_t v = GetU32(rest.substr(4 * i));
    if (v >= archives.size() || seen[v]) return nullptr;
    seen[v] = true;
    kept->order_[i] = v;
  }
  rest.remove_prefix(4 * archives.size());
  // The games come in the list's order: each is its archive's, found by
  // walking the list along.
  // Each game's length first: its archive and name are read, the rest
  // stepped over (its fields are read when asked for).
  kept->at_.assign(archives.size(), kNone);
  kept->length_.assign(archives.size(), 0);
  std::size_t next = 0;
  while (!rest.empty()) {
    if (rest.size() < 4) return nullptr;
    const std::uint32_t length = GetU32(rest);
    rest.remove_prefix(4);
    if (length > rest.size()) return nullptr;
    std::string_view entry = rest.substr(0, length), archive, title;
    if (!Next(entry, archive) || !Next(entry, title)) return nullptr;
    while (next < archives.size() && archives[next] != archive) ++next;
    if (next == archives.size()) return nullptr;
    kept->at_[next] = std::uint32_t(rest.data() - data.data());
    kept->length_[next++] = length;
    kept->fullNames_ = kept->fullNames_ || !title.empty();
    rest.remove_prefix(length);
  }
  return kept;
}

std::string_view KeptDatNames::Title(std::size_t archive) const {
  if (at_[archive] == kNone) return {};
  std::string_view rest = std::string_view(data_).substr(at_[archive], length_[archive]), field;
  Next(rest, field);
  Next(rest, field);
  return field;
}

std::optional<GameFacts> KeptDatNames::Facts(std::size_t archive) const {
  if (at_[archive] == kNone) return std::nullopt;
  std::string_view rest = std::string_view(data_).substr(at_[archive], length_[archive]);
  std::string_view f[9];
  for (std::string_view& field : f)
    if (!Next(rest, field)) return std::nullopt;
  std::uint64_t roms = 0;
  if (!Number(f[8], roms) || roms > rest.size()) return std::nullopt;
  GameFacts g;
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
  if (!rest.empty()) return std::nullopt;
  return g;
}

std::optional<MetadataRead> LoadKeptDat(const std::string& dat, const DatStamp& now,
                                        const std::vector<std::string>& archives) {
  const std::shared_ptr<const KeptDatNames> kept = KeptDatNames::Load(dat, now, archives);
  if (!kept) return std::nullopt;
  MetadataRead read;
  for (std::size_t i = 0; i < archives.size(); ++i) {
    if (!kept->Has(i)) continue;
    std::optional<GameFacts> facts = kept->Facts(i);
    if (!facts) return std::nullopt;
    read.games.emplace(archives[i], std::move(*facts));
  }
  return read;
}

GameLibrary KeptDatLibrary(std::vector<std::string> archives, Metadata gameList,
                           std::shared_ptr<const KeptDatNames> kept) {
  // Each archive's facts: the gamelist.xml's (by the archive's name on
  // disk), then the DAT's filling in what it leaves out, when asked.
  class Later final : public LaterFacts {
   public:
    Later(std::unordered_map<std::string, GameFacts> games, std::vector<std::string> titles,
          std::shared_ptr<const KeptDatNames> kept)
        : games_(std::move(games)), titles_(std::move(titles)), kept_(std::move(kept)) {}
    std::vector<const GameFacts*>& Listed() { return listed_; }
    std::vector<std::string>& Titles() { return titles_; }
    const std::unordered_map<std::string, GameFacts>& Games() const { return games_; }
    std::string TitleOf(std::size_t game) const override {
      if (!titles_[game].empty()) return titles_[game];
      return std::string(kept_->Title(game));
    }
    std::optional<GameFacts> Of(std::size_t game) const override {
      std::optional<GameFacts> dat = kept_->Facts(game);
      if (listed_.empty() || !listed_[game]) return dat;
      GameFacts facts = *listed_[game];
      if (dat) FillIn(facts, std::move(*dat));
      return facts;
    }

   private:
    std::unordered_map<std::string, GameFacts> games_;  // the gamelist.xml's
    std::vector<const GameFacts*> listed_;               // each archive's in games_, or none
    std::vector<std::string> titles_;  // each made here, or empty for the DAT's name made when asked
    std::shared_ptr<const KeptDatNames> kept_;
  };
  std::vector<std::string> titles(archives.size());
  // Without a gamelist.xml's names the order is the one kept, each of the
  // DAT's names made when shown (the archives' own titles here, few).
  if (gameList.games.empty()) {
    for (std::size_t i = 0; i < archives.size(); ++i)
      if (kept->Title(i).empty()) titles[i] = GameTitle(archives[i]);
    std::vector<std::size_t> order = kept->Order();
    const bool fullNames = kept->FullNames();
    auto later = std::make_shared<Later>(std::move(gameList.games), std::move(titles), std::move(kept));
    return GameLibrary(std::move(archives), std::move(order), fullNames, std::move(later));
  }
  auto later = std::make_shared<Later>(std::move(gameList.games), std::vector<std::string>(), kept);
  std::vector<const GameFacts*>& listed = later->Listed();
  listed.assign(archives.size(), nullptr);
  bool fullNames = false;
  for (std::size_t i = 0; i < archives.size(); ++i) {
    if (const auto it = later->Games().find(archives[i]); it != later->Games().end()) listed[i] = &it->second;
    std::string_view title = listed[i] && !listed[i]->title.empty() ? std::string_view(listed[i]->title)
                                                                    : kept->Title(i);
    fullNames = fullNames || !title.empty();
    titles[i] = title.empty() ? GameTitle(archives[i]) : std::string(title);
  }
  std::vector<std::size_t> order;
  if (fullNames) {
    order = TitleOrder(titles);
  } else {
    order.resize(archives.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
  }
  later->Titles() = std::move(titles);
  return GameLibrary(std::move(archives), std::move(order), fullNames, std::move(later));
}

void KeepDat(const std::string& dat, const DatStamp& stamp, const std::vector<std::string>& archives,
             const MetadataRead& read) {
  if (read.problem || read.stopped) return;
  // The title order of the list with the DAT's names alone (as the library
  // makes it), so that a start without a gamelist.xml does not sort again.
  std::vector<std::string> titles;
  titles.reserve(archives.size());
  bool fullNames = false;
  for (const std::string& archive : archives) {
    const auto found = read.games.find(archive);
    fullNames = fullNames || (found != read.games.end() && !found->second.title.empty());
    titles.push_back(found != read.games.end() && !found->second.title.empty() ? found->second.title
                                                                                 : GameTitle(archive));
  }
  std::vector<std::size_t> order(archives.size());
  if (fullNames) order = TitleOrder(titles);
  else std::iota(order.begin(), order.end(), std::size_t{0});
  std::string data;
  for (const std::size_t i : order) PutU32(data, std::uint32_t(i));
  // In the list's order, so that a load finds each archive's game as it goes.
  for (const std::string& archive : archives) {
    const auto found = read.games.find(archive);
    if (found == read.games.end()) continue;
    const GameFacts& g = found->second;
    std::string entry;
    for (std::string_view field : {std::string_view(archive), std::string_view(g.title), std::string_view(g.year),
                                   std::string_view(g.maker), std::string_view(g.datName),
                                   std::string_view(g.cloneOf), std::string_view(g.romOf)})
      Field(entry, field);
    Field(entry, g.listsRoms ? "1" : "0");
    Field(entry, std::to_string(g.roms.size()));
    for (const RomFile& rom : g.roms) {
      Field(entry, rom.name);
      Field(entry, std::to_string(rom.size));
      Field(entry, std::to_string(rom.crc));
      Field(entry, std::string{rom.hasSize ? '1' : '0', rom.hasCrc ? '1' : '0'});
      Field(entry, rom.merge);
    }
    PutU32(data, std::uint32_t(entry.size()));
    data += entry;
  }
  data = Header(dat, stamp, archives) + CrcLine(data) + data;
  if (platform::CreateDirs(platform::CacheDir())) platform::WriteWholeFile(KeptFile(), data);
}

} // namespace zt::library
