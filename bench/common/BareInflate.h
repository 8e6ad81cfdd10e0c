#pragma once
// The floor of an extraction: libdeflate alone, with nothing around it.
#include <string>
#include <utility>
#include <vector>

namespace zt::bench {

/// Inflates every deflated member of each (archive, folder) pair flat into
/// its folder with libdeflate, CRC checked, the members spread over
/// `threads` threads. False when anything fails.
bool BareInflate(const std::vector<std::pair<std::string, std::string>>& archives, int threads);

} // namespace zt::bench
