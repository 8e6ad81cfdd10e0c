/*
 * Puts titles in case-folded byte order: one function compares a single pair without building
 * strings, the other folds a whole list up front and sorts indexes into it, leaving the titles
 * where they are.
 */
#include "library/TitleOrder.h"

#include <algorithm>
#include <numeric>

#include "platform/AsciiCase.h"

namespace zt::library {

bool TitleBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(platform::LowerAscii(x)) < static_cast<unsigned char>(platform::LowerAscii(y));
  });
}

std::vector<std::size_t> TitleOrder(const std::vector<std::string>& titles) {
  std::vector<std::string> folded;
  folded.reserve(titles.size());
  for (const std::string& t : titles) folded.push_back(platform::LowerAscii(t));
  // Starts as 0, 1, 2 and so on; the titles "b", "A", "a" end as 1, 2, 0.
  std::vector<std::size_t> order(titles.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Folded once: the comparison is then a plain unsigned byte compare.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return folded[x] < folded[y]; });
  return order;
}

} // namespace zt::library
