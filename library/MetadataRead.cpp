/*
 * Moves the later parts' games into the first part's map, where an archive already there keeps its
 * facts; a problem drops all games.
 */
#include "library/MetadataRead.h"

namespace zt::library {

MetadataRead JoinedParts(std::vector<MetadataRead>&& parts, std::optional<ReadProblem> problem) {
  MetadataRead out;
  out.problem = std::move(problem);
  if (out.problem || parts.empty()) return out;
  out.games = std::move(parts[0].games);
  for (std::size_t i = 1; i < parts.size(); ++i)
    for (auto& [archive, facts] : parts[i].games) out.games.try_emplace(archive, std::move(facts));
  return out;
}

} // namespace zt::library
