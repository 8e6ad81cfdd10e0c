/*
 * Turns the games of a gamelist.xml into one checksummed block of bytes and back again.
 * KeptGameListText lays out the games, with the rows RowsOf found when they are given, and
 * KeepGameList writes the text to disk. Load checks a stored text against that layout and notes
 * where each game and row begins; the reading methods then cut fields out of data_ through those
 * offsets and rely on Load's checks. Library builds a GameLibrary that comes back to the copy for
 * titles and facts by row number. Writer and loader share the order of the parts, so a change to
 * one needs the same change in the other.
 */
#include "library/KeptGameList.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/PosixFiles.h"
#include "support/GameTitle.h"

namespace zt::library {
namespace {

// The copy: the magic line, "crc <CRC-32 of all that follows>\n", the folder,
// the DAT setting and the files found (each "<bytes>:<text>\n"), the folder's
// stamp (or "-"), the gamelist.xml's stamp, "<games> <their bytes> <rows>\n";
// then ten fields a game, each ended by a NUL (which XML text cannot hold);
// then each row's archive, NUL-ended; then each row's game, the order and
// where each game begins, four bytes each, least significant first.
constexpr std::string_view kMagic = "zt-game-list 2\n";
// The number of fields KeptGameListText writes for a game; FactsAt reads them back by position, so
// count and order must agree in both.
constexpr std::size_t kFields = 10;
// Bounds the counts read from a copy before they size vectors or enter the size sum in Load.
constexpr std::uint64_t kMostEntries = 50'000'000;

std::uint32_t Crc(std::string_view bytes) {
  return bytes.empty() ? 0 : std::uint32_t(libdeflate_crc32(0, bytes.data(), bytes.size()));
}

// The length in front lets the text itself hold newlines or colons: "roms" is written as "4:roms"
// and a newline.
void PutText(std::string& out, const std::string& text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
  out += '\n';
}

// 0x01020304 is written as the bytes 04 03 02 01, whatever the machine's own byte order.
void PutU32(std::string& out, std::uint32_t v) {
  const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
  out.append(b, 4);
}

// Read through unsigned char, since a plain char may be signed and a byte from 0x80 up would then
// spread its sign over the higher bits.
std::uint32_t GetU32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

// Reads a number and the separator after it.
template <class T>
bool GetNumber(std::string_view& in, char separator, T& value) {
  // A number too large for T fails, as does a minus sign when T is unsigned. On failure `in` stays
  // where it was.
  const auto [end, ec] = std::from_chars(in.data(), in.data() + in.size(), value);
  if (ec != std::errc() || end == in.data() + in.size() || *end != separator) return false;
  in.remove_prefix(std::size_t(end - in.data()) + 1);
  return true;
}

bool GetText(std::string_view& in, std::string& text) {
  std::size_t size = 0;
  if (!GetNumber(in, ':', size) || in.size() < size + 1 || in[size] != '\n') return false;
  text.assign(in.substr(0, size));
  in.remove_prefix(size + 1);
  return true;
}

std::string StampText(const FileStamp& s) {
  return std::to_string(s.device) + ' ' + std::to_string(s.inode) + ' ' + std::to_string(s.size) + ' ' +
         std::to_string(s.modifiedNs) + ' ' + std::to_string(s.changedNs) + '\n';
}

// Takes the five numbers in the order StampText writes them; the last is ended by the newline, not
// a space.
bool GetStamp(std::string_view& in, FileStamp& s) {
  return GetNumber(in, ' ', s.device) && GetNumber(in, ' ', s.inode) && GetNumber(in, ' ', s.size) &&
         GetNumber(in, ' ', s.modifiedNs) && GetNumber(in, '\n', s.changedNs);
}

// The next NUL-ended field of `in` from `at`; false when there is none.
bool NextField(std::string_view in, std::size_t& at, std::string_view& field) {
  // In "ab", NUL, "c", NUL, a call from 0 gives "ab" and moves `at` to 3; the next gives "c". Two
  // NULs side by side give an empty field, which still counts as found.
  const std::size_t end = in.find('\0', at);
  if (end == std::string_view::npos) return false;
  field = in.substr(at, end - at);
  at = end + 1;
  return true;
}

template <class T>
T NumberOr0(std::string_view text) {
  // from_chars leaves the value alone when it fails, so text without a number, or with one too
  // large, gives 0.
  T value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

} // namespace

FileStamp StampOf(const platform::EntryInfo& e) {
  return {e.device, e.inode, e.size, e.modifiedNs, e.changedNs};
}

// Fills the object while checking it, and a failed check returns null and drops the half-filled
// object. The files and the two stamps are read but not compared with the disk here; that is left
// to the caller, through For().
std::shared_ptr<const KeptGameList> KeptGameList::Load(const std::string& file, const std::string& romDir,
                                                       const std::string& datSetting) {
  auto kept = std::make_shared<KeptGameList>();
  std::string& data = kept->data_;
  // Exactly the file written, never through a link.
  platform::UniqueFd fd;
  if (platform::OpenPlainFile(file, fd) != platform::PlainRead::Read || !platform::ReadAll(fd.get(), data))
    return nullptr;
  std::string_view in(data);
  if (!in.starts_with(kMagic)) return nullptr;
  in.remove_prefix(kMagic.size());
  std::uint32_t crc = 0;
  if (!in.starts_with("crc ")) return nullptr;
  in.remove_prefix(4);
  // What remains in `in` after the CRC's line is exactly the text Sealed took the sum of.
  if (!GetNumber(in, '\n', crc) || Crc(in) != crc) return nullptr;

  KeptKey& key = kept->for_;
  if (!GetText(in, key.romDir) || key.romDir != romDir || !GetText(in, key.datSetting) ||
      key.datSetting != datSetting || !GetText(in, key.files.gameList) || !GetText(in, key.files.dat))
    return nullptr;
  // A dash means no folder stamp was kept, and key.folder stays empty.
  if (in.starts_with("-\n")) {
    in.remove_prefix(2);
  } else if (FileStamp folder; GetStamp(in, folder)) {
    key.folder = folder;
  } else {
    return nullptr;
  }
  std::uint64_t games = 0, gamesBytes = 0, rows = 0;
  // By the time gamesBytes is compared, the counts' line has been taken off, so in.size() is the
  // size of the body alone.
  if (!GetStamp(in, key.gameList) || !GetNumber(in, ' ', games) || !GetNumber(in, ' ', gamesBytes) ||
      !GetNumber(in, '\n', rows) || games > kMostEntries || rows > kMostEntries || gamesBytes > in.size())
    return nullptr;

  // The games' fields; each row's archive; the rows' games, the order and
  // where each game begins.
  const std::string_view body = in;
  // Offsets are stored in 32 bits, so the games' bytes must fit them. The last byte has to be a
  // NUL, so that a search for a field's end stops within the games, and games and bytes must be
  // both zero or both not.
  if (gamesBytes > 0xffffffffu || (gamesBytes > 0 && body[gamesBytes - 1] != '\0') ||
      (games == 0) != (gamesBytes == 0))
    return nullptr;
  std::size_t at = gamesBytes;
  std::string_view field;
  kept->rowAt_.resize(rows);
  for (std::uint64_t i = 0; i < rows; ++i) {
    kept->rowAt_[i] = std::uint32_t(at);
    // `at` is now the next row's beginning, so testing it here keeps the next narrowing to 32 bits
    // exact.
    if (!NextField(body, at, field) || field.empty() || at > 0xffffffffu) return nullptr;
  }
  // Eight bytes a row (game and order) and four a game must use up the rest exactly: 3 rows and 2
  // games need 32 bytes. The unchecked GetU32 reads below depend on it.
  if (body.size() - at != rows * 8 + games * 4) return nullptr;
  const char* p = body.data() + at;
  kept->game_.resize(rows);
  kept->order_.resize(rows);
  // With as many places as rows, each in range and none seen twice, the order holds each row
  // exactly once.
  std::vector<bool> seen(rows, false);
  for (std::uint64_t i = 0; i < rows; ++i) {
    std::uint32_t& game = kept->game_[i];
    std::uint32_t& place = kept->order_[i];
    game = GetU32(p + 4 * i);
    place = GetU32(p + 4 * (rows + i));
    if ((game != KeptRows::kNoGame && game >= games) || place >= rows || seen[place]) return nullptr;
    seen[place] = true;
  }
  // Each game begins after the one before ends (with its NUL).
  kept->entryAt_.resize(games);
  for (std::uint64_t g = 0; g < games; ++g) {
    const std::uint32_t begin = GetU32(p + 8 * rows + 4 * g);
    // The first game begins at 0; a later one must begin past the one before, inside the games'
    // bytes and right after a NUL. This keeps EntryText's lengths positive, but does not show that
    // an entry has all ten fields.
    if (g == 0 ? begin != 0 : begin <= kept->entryAt_[g - 1] || begin >= gamesBytes || body[begin - 1] != '\0')
      return nullptr;
    kept->entryAt_[g] = begin;
  }
  kept->bodyAt_ = std::size_t(body.data() - data.data());
  kept->games_ = games;
  kept->gamesBytes_ = gamesBytes;
  kept->rows_ = rows;
  return kept;
}

// An entry ends where the next begins, and the last at gamesBytes_. `entry` must be below games_.
std::string_view KeptGameList::EntryText(std::uint32_t entry) const {
  const std::size_t end = entry + 1 < entryAt_.size() ? entryAt_[entry + 1] : gamesBytes_;
  return Body().substr(entryAt_[entry], end - entryAt_[entry]);
}

GameFacts KeptGameList::FactsAt(std::uint32_t entry) const {
  // A field the entry lacks stays empty.
  std::string_view f[kFields];
  const std::string_view text = EntryText(entry);
  std::size_t at = 0;
  // The fields after a missing one stay empty too, and their numbers become 0.
  for (std::string_view& field : f)
    if (!NextField(text, at, field)) break;
  GameFacts g;
  // f[0] is the archive's name, which the facts do not hold.
  g.title = f[1];
  g.year = f[2];
  g.maker = f[3];
  g.publisher = f[4];
  g.genre = f[5];
  g.players = f[6];
  g.favourite = f[7] == "1";
  g.playCount = NumberOr0<int>(f[8]);
  g.lastPlayed = NumberOr0<std::int64_t>(f[9]);
  return g;
}

// The map's own order need not be the order of the entries, so the row indexes in game_ do not
// apply to a walk through this map.
MetadataRead KeptGameList::Games() const {
  MetadataRead read;
  read.games.reserve(games_);
  for (std::uint32_t e = 0; e < games_; ++e) {
    const std::string_view text = EntryText(e);
    read.games.try_emplace(std::string(text.substr(0, text.find('\0'))), FactsAt(e));
  }
  return read;
}

std::optional<GameFacts> KeptGameList::Of(std::size_t game) const {
  if (game >= game_.size() || game_[game] == KeptRows::kNoGame) return std::nullopt;
  return FactsAt(game_[game]);
}

// `row` must be below rows_; the callers see to that.
std::string_view KeptGameList::FullName(std::size_t row) const {
  const std::uint32_t game = game_[row];
  if (game == KeptRows::kNoGame) return {};
  const std::string_view text = EntryText(game);  // the archive as written, then the name
  std::size_t at = 0;
  std::string_view name;
  // The first call steps over the archive's name, the second leaves the title in `name`.
  if (!NextField(text, at, name) || !NextField(text, at, name)) return {};
  return name;
}

std::string KeptGameList::TitleOf(std::size_t game) const {
  if (game >= rows_) return {};
  const std::string_view name = FullName(game);
  if (!name.empty()) return std::string(name);
  // rowAt_ counts from the start of the body, as `at` does in Load, so the field is cut from
  // Body() and not from data_.
  std::size_t at = rowAt_[game];
  std::string_view archive;
  NextField(Body(), at, archive);
  return GameTitle(std::string(archive));
}

GameLibrary KeptGameList::Library(const std::shared_ptr<const KeptGameList>& kept) {
  // Only the archives are made here: a title is made when it is shown.
  std::vector<std::string> archives;
  archives.reserve(kept->rows_);
  bool fullNames = false;
  const std::string_view body = kept->Body();
  std::string_view archive;
  for (std::size_t i = 0; i < kept->rows_; ++i) {
    std::size_t at = kept->rowAt_[i];
    NextField(body, at, archive);
    archives.emplace_back(archive);
    // Once one row has a name, the short circuit spares the look at the names of the rest.
    fullNames = fullNames || !kept->FullName(i).empty();
  }
  // The order is widened from the 32 bits it is stored in. Passing `kept` on lets the library ask
  // this copy for titles and facts later.
  return GameLibrary(std::move(archives), std::vector<std::size_t>(kept->order_.begin(), kept->order_.end()),
                     fullNames, kept);
}

namespace {

// The key and the counts, the part before the games.
std::string HeadText(const KeptKey& key, std::size_t games, std::size_t gamesBytes, std::size_t rows) {
  std::string head;
  PutText(head, key.romDir);
  PutText(head, key.datSetting);
  PutText(head, key.files.gameList);
  PutText(head, key.files.dat);
  head += key.folder ? StampText(*key.folder) : std::string("-\n");
  head += StampText(key.gameList);
  head += std::to_string(games) + ' ' + std::to_string(gamesBytes) + ' ' + std::to_string(rows) + '\n';
  return head;
}

// The sum covers `rest` alone: the magic line and the CRC's own line stand outside it.
std::string Sealed(const std::string& rest) {
  std::string text(kMagic);
  text += "crc " + std::to_string(Crc(rest)) + '\n';
  text += rest;
  return text;
}

} // namespace

// The body is copied unchanged. Its offsets count from its own start, so a new head of another
// length does not shift them; only the CRC is made anew.
std::string KeptGameList::TextFor(const KeptKey& key) const {
  std::string rest = HeadText(key, games_, gamesBytes_, rows_);
  rest += Body();
  return Sealed(rest);
}

std::string KeptGameListText(const KeptKey& key, const std::unordered_map<std::string, GameFacts>& games,
                             const KeptRows* rows) {
  std::string fields;
  std::vector<std::uint32_t> begins;
  begins.reserve(games.size());
  for (const auto& [archive, f] : games) {
    // Noted before the game's fields are added: if the first game takes 40 bytes, the begins are 0
    // and 40.
    begins.push_back(std::uint32_t(fields.size()));
    for (const std::string* field : {&archive, &f.title, &f.year, &f.maker, &f.publisher, &f.genre, &f.players})
      fields.append(*field).push_back('\0');
    fields.append(f.favourite ? "1" : "0").push_back('\0');
    fields.append(std::to_string(f.playCount)).push_back('\0');
    fields.append(std::to_string(f.lastPlayed)).push_back('\0');
  }
  // Without rows the count is 0, and HasRows is false for the copy once loaded.
  const std::size_t n = rows ? rows->archives.size() : 0;
  std::string rest = HeadText(key, games.size(), fields.size(), n) + fields;
  for (std::size_t i = 0; i < n; ++i) rest.append(rows->archives[i]).push_back('\0');
  // These indexes have to count the games in the order of the loop above, which holds when RowsOf
  // was given this same map and it has not changed since.
  for (std::size_t i = 0; i < n; ++i) PutU32(rest, rows->game[i]);
  for (std::size_t i = 0; i < n; ++i) PutU32(rest, rows->order[i]);
  for (const std::uint32_t begin : begins) PutU32(rest, begin);
  return Sealed(rest);
}

bool KeepGameList(const std::string& file, const KeptKey& key, std::int64_t readAtNs, const std::string& text) {
  // A file changed at 10.0 s and read at 11.5 s is not kept; read at 12.0 s it is. The later of
  // the two times counts, since a tool can set the modified time back while the change time moves
  // on.
  if (readAtNs - std::max(key.gameList.modifiedNs, key.gameList.changedNs) < kKeptSettleNs) return false;
  const std::size_t slash = file.rfind('/');
  // What cannot be kept is read again next time.
  if (slash != std::string::npos && slash > 0 && !platform::EnsurePrivateDir(file.substr(0, slash))) return false;
  return platform::WriteWorkFile(file, text);
}

// Games are told apart by the address of their facts, so `games` must be the very map
// library.Facts points into; with a copy of it, each row would come out as kNoGame. An archive
// without facts gives a null pointer, which the index never holds, and so becomes kNoGame as well.
KeptRows RowsOf(const GameLibrary& library, const std::unordered_map<std::string, GameFacts>& games) {
  std::unordered_map<const GameFacts*, std::uint32_t> index;
  index.reserve(games.size());
  std::uint32_t n = 0;
  for (const auto& [archive, facts] : games) index.emplace(&facts, n++);
  KeptRows rows;
  rows.archives = library.Archives();
  rows.game.reserve(library.size());
  for (std::size_t i = 0; i < library.size(); ++i) {
    const GameFacts* facts = library.Facts(i);
    const auto it = index.find(facts);
    rows.game.push_back(it == index.end() ? KeptRows::kNoGame : it->second);
  }
  rows.order.assign(library.Order().begin(), library.Order().end());
  return rows;
}

} // namespace zt::library
