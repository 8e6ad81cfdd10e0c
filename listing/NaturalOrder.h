#pragma once
// The order people expect of numbered names: "ShOT2" before "ShOT10".
#include <string>
#include <string_view>
#include <vector>

namespace zt::listing {

/// True when `a` goes before `b`: runs of digits compare by their value (then
/// the shorter run, with fewer leading zeros, first), everything else by its
/// bytes with A-Z taken as a-z; names equal so far go in plain byte order.
bool NaturalLess(std::string_view a, std::string_view b);

/// `names` in natural order, every spelling kept (names differing only in
/// letter case are different files).
std::vector<std::string> NaturalSorted(std::vector<std::string> names);

} // namespace zt::listing
