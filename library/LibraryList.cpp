/*
 * Prints the ROM folder's games as tab-separated text, a heading line first and then one line an
 * archive in the library's order. ListLibrary reads the settings, joins the archives found with
 * their metadata and the play record, and hands all of it to WriteLibraryList. Problems in the
 * metadata or the record go to `err` and the list is still written; a missing ROM folder ends the
 * run with 1.
 */
#include "library/LibraryList.h"

#include <QDateTime>
#include <algorithm>

#include "library/SetCheck.h"
#include "listing/FolderListing.h"
#include "platform/FileNames.h"
#include "support/SettingsKeys.h"

namespace zt::library {
namespace {

// A tab or line break inside a value would shift the columns or split the row, so each becomes a
// space.
std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string DateTimeText(std::int64_t seconds) {
  // Zero stands for no known start and leaves the column empty.
  if (seconds <= 0) return {};
  return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm").toStdString();
}

} // namespace

const char* const kListColumns =
    "archive\ttitle\tyear\tmaker\tfavourite\tplays\tlast played\tminutes played\tset check";

// Either pointer may be null. Plays are added, so 3 recorded and 5 in the gamelist.xml give 8,
// while the later of the two last starts wins. The seconds played come from the record alone.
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
    // A mark in either place is enough.
    const bool favourite = favourites.count(archive) || (facts && facts->favourite);
    // Minutes are rounded to the nearest: 89 seconds give 1, 90 give 2.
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
  const std::string romDir = ReadSetting(keys::RomDir);
  const std::string biosZip = ReadSetting(keys::BiosZip);
  const std::string datSetting = ReadSetting(keys::DatFile);
  if (!platform::DirExists(romDir.empty() ? "." : romDir)) {
    err << "zentrox-manager: the ROM folder " << (romDir.empty() ? "." : romDir) << " does not exist\n";
    return 1;
  }
  std::vector<std::string> archives = ListArchives(romDir);
  // The index is built while `archives` still holds the names; the next line moves them into the
  // library.
  const ArchiveIndex present(archives);
  GameLibrary library(std::move(archives), ReadMetadata(FindMetadataFiles(romDir, datSetting), romDir, present));
  for (const ReadProblem& p : library.Problems()) err << "zentrox-manager: " << p.Text() << "\n";

  PlayRecord record(PlayRecordPath());
  const auto stats = record.Stats();
  const auto favourites = record.Favourites();
  if (const auto problem = record.TakeProblem()) err << "zentrox-manager: " << *problem << "\n";

  LibrarySetCheck check(library, romDir, biosZip);
  // The set check runs for each row as it is written.
  WriteLibraryList(out, library, stats, favourites, [&](std::size_t i) { return check.Summary(i); });
  return 0;
}

} // namespace zt::library
