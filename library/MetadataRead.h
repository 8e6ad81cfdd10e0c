#pragma once
// The games a metadata file describes, kept only for archives that are there.
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/ArchiveIndex.h"
#include "library/GameFacts.h"

namespace zt::library {

struct MetadataRead {
  std::unordered_map<std::string, GameFacts> games;  // by the archive's name on disk
  std::optional<ReadProblem> problem;                // set when the file is damaged: `games` is then empty
  bool stopped = false;  // the read was stopped before its end: `games` and `problem` tell nothing
};

/// The parts of one file read apart, joined in order (of two entries for
/// one archive the first counts), with the file's problem.
MetadataRead JoinedParts(std::vector<MetadataRead>&& parts, std::optional<ReadProblem> problem);

/// Reads a gamelist.xml (the EmulationStation format) of the ROM folder
/// `romDir`: its <game> entries whose <path> names an archive of `present`
/// in that folder (with `present` null, every archive named in the folder,
/// by the name as written).
MetadataRead ReadGameList(const std::string& path, const std::string& romDir, const ArchiveIndex* present);

/// `read` with only the archives of `present`, by their names on disk
/// (those named so already kept in place).
MetadataRead KeptFor(MetadataRead&& read, const ArchiveIndex& present);

/// Reads a DAT: a ROM manager's Logiqx XML (<datafile> of <game> or
/// <machine>) or MAME's -listxml output (<mame> of <machine>), keeping the
/// games whose "<name>.zip" is in `present`. A stop asked for through
/// `stop` ends the read within moments, `stopped` set.
MetadataRead ReadDat(const std::string& path, const ArchiveIndex& present, std::stop_token stop = {});

} // namespace zt::library
