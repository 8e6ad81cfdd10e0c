// gamelist.xml as EmulationStation and ES-DE write it:
//   <gameList><game><path>./mslug.zip</path><name>Metal Slug</name>...</game></gameList>
#include <QDateTime>
#include <QString>
#include <algorithm>

#include "library/MetadataRead.h"
#include "library/XmlFile.h"
#include "platform/AsciiCase.h"

namespace zt::library {
namespace {

// "19960524T000000" and the like: seconds since the epoch, 0 when unreadable.
std::int64_t StampSeconds(const std::string& text) {
  // The text names no time zone, so Qt takes it as local time.
  QDateTime t = QDateTime::fromString(QString::fromStdString(text), "yyyyMMdd'T'HHmmss");
  if (!t.isValid()) return 0;
  return t.toSecsSinceEpoch();
}

// The size test leaves "/" itself whole, so the root folder still compares equal.
std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The archive a <path> names when it lies in the ROM folder itself: "./x.zip",
// "x.zip" or the folder's own absolute path; nothing for a subfolder.
std::string ArchiveOfPath(std::string path, const std::string& romDir) {
  // "./sub/x.zip" becomes "sub/x.zip" here and then counts as a subfolder's file below.
  if (path.rfind("./", 0) == 0) path.erase(0, 2);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  // With a slash left in it, the path can lie in the ROM folder only when it is absolute.
  if (path[0] != '/' || romDir.empty()) return {};
  // "/x.zip" has its last slash at 0, where substr would give an empty folder instead of "/".
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  return folder == WithoutTrailingSlash(romDir) ? path.substr(slash + 1) : std::string();
}

void ReadGame(QXmlStreamReader& r, const std::string& romDir, const ArchiveIndex* present, MetadataRead& out) {
  GameFacts facts;
  std::string path;
  // Each branch has to use up its element, by ElementText or by a skip, so that the loop goes on
  // to the next child of the game. A release date "19960524T000000" leaves the year "1996"; a play
  // count that is negative or no number becomes 0.
  while (r.readNextStartElement()) {
    const QStringView name = r.name();
    if (name == u"path") path = ElementText(r);
    else if (name == u"name") facts.title = ElementText(r);
    else if (name == u"releasedate") facts.year = ElementText(r).substr(0, 4);
    else if (name == u"developer") facts.maker = ElementText(r);
    else if (name == u"publisher") facts.publisher = ElementText(r);
    else if (name == u"genre") facts.genre = ElementText(r);
    else if (name == u"players") facts.players = ElementText(r);
    else if (name == u"favorite") facts.favourite = platform::EqualNoCaseAscii(ElementText(r), "true");
    else if (name == u"playcount") facts.playCount = std::max(0, QString::fromStdString(ElementText(r)).toInt());
    else if (name == u"lastplayed") facts.lastPlayed = StampSeconds(ElementText(r));
    else r.skipCurrentElement();
  }
  // A game cut off by an XML error is dropped, not stored with half its facts.
  if (r.hasError()) return;
  if (facts.maker.empty()) facts.maker = facts.publisher;
  const std::string named = ArchiveOfPath(path, romDir);
  // Without an index, a game is stored under the name its path gives; with one, under the name the
  // index returns, and a game the index lacks is dropped. Of two games for one archive in the same
  // part, try_emplace keeps the first.
  if (!present) {
    if (!named.empty()) out.games.try_emplace(named, std::move(facts));
  } else if (const std::string* archive = present->Find(named)) {
    out.games.try_emplace(*archive, std::move(facts));
  }
}

} // namespace

// Each part fills a MetadataRead of its own, picked by the part's number, and JoinedParts makes
// one result of them together with the file's problem, if there was one.
MetadataRead ReadGameList(const std::string& path, const std::string& romDir, const ArchiveIndex* present) {
  static const XmlKind kGameList{{"gameList"}, "a game list", {"game"}};
  std::vector<MetadataRead> parts;
  std::optional<ReadProblem> problem = ReadXmlFile(
      path, kGameList, [&](std::size_t n) { parts.assign(n, {}); },
      [&](std::size_t part, QXmlStreamReader& r) {
        if (r.name() == u"game") ReadGame(r, romDir, present, parts[part]);
        else r.skipCurrentElement();
      });
  return JoinedParts(std::move(parts), std::move(problem));
}

} // namespace zt::library
