#include "library/GameLibrary.h"

#include <numeric>

#include "library/MetadataRead.h"
#include "library/SetCheck.h"
#include "library/TitleOrder.h"
#include "platform/FileNames.h"
#include "support/GameTitle.h"

namespace zt::library {
namespace {

// Fills what `into` leaves empty from `from`.
void FillIn(GameFacts& into, GameFacts&& from) {
  for (auto field : {&GameFacts::title, &GameFacts::year, &GameFacts::maker, &GameFacts::publisher,
                     &GameFacts::genre, &GameFacts::players})
    if ((into.*field).empty()) into.*field = std::move(from.*field);
  into.datName = std::move(from.datName);
  into.cloneOf = std::move(from.cloneOf);
  into.romOf = std::move(from.romOf);
  into.roms = std::move(from.roms);
  into.listsRoms = from.listsRoms;
}

} // namespace

MetadataFiles FindMetadataFiles(const std::string& romDir, const std::string& datSetting) {
  MetadataFiles files;
  const std::string dir = romDir.empty() ? std::string(".") : romDir;
  for (const std::string& name : platform::FindPlainFileNames(dir, "gamelist.xml")) {
    files.gameList = InFolder(romDir, name);
    break;
  }
  if (!datSetting.empty()) {
    files.dat = datSetting;
  } else if (const std::vector<std::string> dats = platform::FindPlainFileNames(dir, "*.dat"); dats.size() == 1) {
    files.dat = InFolder(romDir, dats[0]);
  }
  return files;
}

Metadata ReadMetadata(const MetadataFiles& files, const std::string& romDir, const ArchiveIndex& present) {
  Metadata meta;
  if (!files.gameList.empty()) {
    MetadataRead read = ReadGameList(files.gameList, romDir, present);
    if (read.problem) meta.problems.push_back(std::move(*read.problem));
    meta.games = std::move(read.games);
  }
  if (!files.dat.empty()) {
    MetadataRead read = ReadDat(files.dat, present);
    if (read.problem) meta.problems.push_back(std::move(*read.problem));
    for (auto& [archive, facts] : read.games) FillIn(meta.games[archive], std::move(facts));
  }
  return meta;
}

GameLibrary::GameLibrary(std::vector<std::string> archives, Metadata metadata)
    : archives_(std::move(archives)),
      games_(std::move(metadata.games)),
      folded_(archives_),
      problems_(std::move(metadata.problems)) {
  titles_.reserve(archives_.size());
  facts_.reserve(archives_.size());
  exact_.reserve(archives_.size());
  for (std::size_t i = 0; i < archives_.size(); ++i) {
    const auto it = games_.find(archives_[i]);
    const GameFacts* facts = it == games_.end() ? nullptr : &it->second;
    facts_.push_back(facts);
    if (facts && !facts->title.empty()) {
      titles_.push_back(facts->title);
      fullNames_ = true;
    } else {
      titles_.push_back(GameTitle(archives_[i]));
    }
    exact_.try_emplace(archives_[i], i);
  }
  if (fullNames_) {
    order_ = TitleOrder(titles_);
  } else {
    order_.resize(archives_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
  }
}

const GameFacts* GameLibrary::Facts(std::size_t i) const {
  return facts_[i];
}

std::optional<std::size_t> GameLibrary::Find(const std::string& archive) const {
  if (const auto it = exact_.find(archive); it != exact_.end()) return it->second;
  if (const std::string* name = folded_.Find(archive)) return exact_.at(*name);
  return std::nullopt;
}

} // namespace zt::library
