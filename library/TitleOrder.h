#pragma once
// The order of titles as the game list sorts names: by their bytes with A-Z
// taken as a-z, other bytes (UTF-8 among them) unsigned, a shorter title
// before any it begins.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zt::library {

/// True when `a` comes before `b` in the list's order.
bool TitleBefore(std::string_view a, std::string_view b);

/// The indexes of `titles` in title order; equal titles keep their order.
std::vector<std::size_t> TitleOrder(const std::vector<std::string>& titles);

} // namespace zt::library
