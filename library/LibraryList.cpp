#include "library/LibraryList.h"

#include <QDateTime>
#include <algorithm>

#include "library/SetCheck.h"
#include "listing/FolderListing.h"
#include "platform/FileNames.h"
#include "support/Kvbdelv1.h"

namespace zt::library {
namespace {

std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string DateTimeText(std::int64_t seconds) {
  if (seconds <= 0) return {};
  return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm").toStdString();
}

std::string Joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

} // namespace

const char* const kListColumns =
    "archive\ttitle\tyear\tmaker\tfavourite\tplays\tlast played\tminutes played\tset check";

PlayStats CombinedStats(const PlayStats* recorded, const GameFacts* facts) {
  PlayStats all = recorded ? *recorded : PlayStats{};
  if (facts) {
    all.plays += facts->playCount;
    all.lastStarted = std::max(all.lastStarted, facts->lastPlayed);
  }
  return all;
}

void WriteLibraryList(std::ostream& out, const GameLibrary& library,
                      const std::unordered_map<std::string, PlayStats>& stats, const std::set<std::string>& favourites,
                      const std::function<std::string(std::size_t)>& setCheck) {
  out << kListColumns << "\n";
  for (const std::size_t i : library.Order()) {
    const std::string& archive = library.Archive(i);
    const GameFacts* facts = library.Facts(i);
    const auto recorded = stats.find(archive);
    const PlayStats played = CombinedStats(recorded == stats.end() ? nullptr : &recorded->second, facts);
    const bool favourite = favourites.count(archive) || (facts && facts->favourite);
    out << Field(archive) << '\t' << Field(library.Title(i)) << '\t' << Field(facts ? facts->year : "") << '\t'
        << Field(facts ? facts->maker : "") << '\t' << (favourite ? "yes" : "no") << '\t' << played.plays << '\t'
        << DateTimeText(played.lastStarted) << '\t' << (played.seconds + 30) / 60 << '\t' << Field(setCheck(i))
        << "\n";
  }
}

std::vector<std::string> ListArchives(const std::string& romDir) {
  return listing::ReadFolder(romDir.empty() ? "." : romDir, "*.zip").ToVector();
}

int ListLibrary(std::ostream& out, std::ostream& err) {
  const std::string romDir = RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "RomDir", "");
  const std::string biosZip = RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "BiosZip", "");
  const std::string datSetting = RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "DatFile", "");
  if (!platform::DirExists(romDir.empty() ? "." : romDir)) {
    err << "zentrox-manager: the ROM folder " << (romDir.empty() ? "." : romDir) << " does not exist\n";
    return 1;
  }
  std::vector<std::string> archives = ListArchives(romDir);
  const ArchiveIndex present(archives);
  GameLibrary library(std::move(archives), ReadMetadata(FindMetadataFiles(romDir, datSetting), romDir, present));
  for (const ReadProblem& p : library.Problems()) err << "zentrox-manager: " << p.Text() << "\n";

  PlayRecord record(PlayRecordPath());
  const auto stats = record.Stats();
  const auto favourites = record.Favourites();
  if (const auto problem = record.TakeProblem()) err << "zentrox-manager: " << *problem << "\n";

  SetChecker checker(
      [&](const std::string& datName, const GameFacts** facts) {
        const std::optional<std::size_t> i = library.Find(datName + ".zip");
        *facts = i ? library.Facts(*i) : nullptr;
        return i ? Joined(romDir, library.Archive(*i)) : std::string();
      },
      platform::FileExists(biosZip) ? std::vector<std::string>{biosZip} : std::vector<std::string>{});
  WriteLibraryList(out, library, stats, favourites, [&](std::size_t i) {
    const GameFacts* facts = library.Facts(i);
    return facts ? checker.Check(Joined(romDir, library.Archive(i)), *facts).Summary() : std::string();
  });
  return 0;
}

} // namespace zt::library
