// The kept game list's reader: whatever the file holds, a copy it takes
// makes a library of its rows whose every game's facts can be read, and
// keeping that copy again and reading it back gives the same library. An
// input whose first byte is odd is sealed (its check computed) behind a key
// for the scratch folder, so that the counts, games and rows are reached.
#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/KeptGameList.h"
#include "tests/fuzz/FuzzScratch.h"

namespace lib = zt::library;

namespace {

const std::string kRomDir = "/roms";

std::string Text(const std::string& s) {
  return std::to_string(s.size()) + ":" + s + "\n";
}

// The copy the program writes, with `rest` (counts, games, rows) after a key for kRomDir.
std::string Sealed(const std::string& rest) {
  const std::string body = Text(kRomDir) + Text("") + Text(kRomDir + "/gamelist.xml") + Text("") + "-\n" +
                           "7 11 100 1000000000 2000000000\n" + rest;
  return "zt-game-list 2\ncrc " + std::to_string(libdeflate_crc32(0, body.data(), body.size())) + "\n" + body;
}

void Same(const lib::GameLibrary& a, const lib::GameLibrary& b) {
  if (a.Archives() != b.Archives() || a.Order() != b.Order() || a.HasFullNames() != b.HasFullNames()) std::abort();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.Title(i) != b.Title(i)) std::abort();
    const lib::GameFacts *x = a.Facts(i), *y = b.Facts(i);
    if ((x == nullptr) != (y == nullptr) || (x && (x->title != y->title || x->maker != y->maker))) std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && (uint8_t(bytes.front()) & 1)) bytes = Sealed(bytes.substr(1));
  const zt::fuzz::Scratch& scratch = zt::fuzz::ScratchFolder();
  const std::string file = scratch.Put("game-list", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const std::shared_ptr<const lib::KeptGameList> kept = lib::KeptGameList::Load(file, kRomDir, "");
  if (!kept) return 0;
  const lib::GameLibrary library = lib::KeptGameList::Library(kept);
  // Every row once in the order, every game's facts readable.
  std::string seen(library.size(), '\0');
  if (library.Order().size() != library.size()) std::abort();
  for (const std::size_t i : library.Order()) {
    if (i >= library.size() || seen[i]) std::abort();
    seen[i] = 1;
  }
  for (std::size_t i = 0; i < library.size(); ++i) library.Facts(i);
  const lib::MetadataRead games = kept->Games();
  // Kept again and read back: the same library.
  const std::string again = scratch.path() + "/kept-again";
  const std::string text = kept->TextFor(kept->For());
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(text.data());
  const std::shared_ptr<const lib::KeptGameList> back =
      lib::KeptGameList::Load(scratch.Put("kept-again", raw, text.size()), kRomDir, "");
  if (!back || back->Games().games.size() != games.games.size()) std::abort();
  Same(lib::KeptGameList::Library(back), library);
  return 0;
}
