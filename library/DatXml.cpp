// DAT files: a ROM manager's Logiqx XML
//   <datafile><header>...</header><game name="mslug"><description>Metal Slug</description>
//   <rom name="201-p1.p1" size="2097152" crc="08d8daa5"/></game></datafile>
// and MAME's -listxml output, the same with <mame> and <machine>.
#include <QString>

#include "library/MetadataRead.h"
#include "library/XmlFile.h"

using namespace Qt::StringLiterals;

namespace zt::library {
namespace {

// The attributes are taken first, because skipCurrentElement moves the reader to the element's
// end, from where the loop in ReadGame goes on to the next sibling.
RomFile ReadRom(QXmlStreamReader& r) {
  RomFile rom;
  const QXmlStreamAttributes a = r.attributes();
  rom.name = a.value("name"_L1).toString().toStdString();
  bool ok = false;
  if (const QStringView size = a.value("size"_L1); !size.isEmpty()) {
    // A size that is no number leaves 0 with hasSize false, which tells it from a file listed with
    // size 0.
    rom.size = size.toULongLong(&ok);
    rom.hasSize = ok;
  }
  if (const QStringView crc = a.value("crc"_L1); !crc.isEmpty()) {
    // Read as hexadecimal, so "08d8daa5" gives 0x08d8daa5; other text, or a value above 32 bits,
    // leaves hasCrc false.
    rom.crc = crc.toUInt(&ok, 16);
    rom.hasCrc = ok;
  }
  rom.merge = a.value("merge"_L1).toString().toStdString();
  r.skipCurrentElement();
  return rom;
}

void ReadGame(QXmlStreamReader& r, const ArchiveIndex& present, MetadataRead& out) {
  const QXmlStreamAttributes a = r.attributes();
  const std::string name = a.value("name"_L1).toString().toStdString();
  // A game "mslug" is looked up as "mslug.zip"; one without an archive is skipped with all its
  // children.
  const std::string* archive = name.empty() ? nullptr : present.Find(name + ".zip");
  if (!archive) {
    r.skipCurrentElement();
    return;
  }
  GameFacts facts;
  facts.datName = name;
  facts.cloneOf = a.value("cloneof"_L1).toString().toStdString();
  facts.romOf = a.value("romof"_L1).toString().toStdString();
  facts.listsRoms = true;
  while (r.readNextStartElement()) {
    const QStringView element = r.name();
    if (element == u"rom") {
      // A file never dumped is in no set.
      const bool noDump = r.attributes().value("status"_L1) == u"nodump";
      // Called for undumped files too: an element left unread would end the loop at its own end
      // tag.
      RomFile rom = ReadRom(r);
      if (!noDump && !rom.name.empty()) facts.roms.push_back(std::move(rom));
    } else if (element == u"description") facts.title = ElementText(r);
    else if (element == u"year") facts.year = ElementText(r);
    else if (element == u"manufacturer") facts.maker = ElementText(r);
    else r.skipCurrentElement();
  }
  // The loop also ends on a parse error, so a half-read game is dropped. Of two games for one
  // archive in a part, the first stays.
  if (!r.hasError()) out.games.try_emplace(*archive, std::move(facts));
}

} // namespace

MetadataRead ReadDat(const std::string& path, const ArchiveIndex& present, std::stop_token stop) {
  static const XmlKind kDat{{"datafile", "mame"}, "a DAT", {"machine", "game"}};
  // One result per part, so that ReadGame writes to no map shared between parts.
  std::vector<MetadataRead> parts;
  std::optional<ReadProblem> problem = ReadXmlFile(
      path, kDat, [&](std::size_t n) { parts.assign(n, {}); },
      [&](std::size_t part, QXmlStreamReader& r) {
        if (r.name() == u"game" || r.name() == u"machine") ReadGame(r, present, parts[part]);
        else r.skipCurrentElement();
      },
      stop);
  // A stop discards even the games already read, so AddDat merges no partial DAT.
  if (stop.stop_requested()) {
    MetadataRead stopped;
    stopped.stopped = true;
    return stopped;
  }
  return JoinedParts(std::move(parts), std::move(problem));
}

} // namespace zt::library
