#pragma once
// The floor of a screenshot harvest: the least a harvest that keeps the
// screenshots safe can do.
#include <string>
#include <vector>

namespace zt::bench {

/// Copies each file of `paths` into `toDir` (ending in '/') under "floor1",
/// "floor2"..., makes the copies' data and the folder durable at once, and
/// unlinks the originals; milliseconds. Exits on a failure.
double CopySyncUnlink(const std::vector<std::string>& paths, const std::string& toDir);

/// Removes the copies CopySyncUnlink left in `toDir`.
void RemoveFloorCopies(const std::string& toDir);

} // namespace zt::bench
