/*
 * Keeps the names without separators, each running from the end of the one before to its own end,
 * so adding and erasing must change the bytes and the ends together.
 */
#include "listing/NameList.h"

#include <limits>
#include "framework/Exceptions.h"

namespace zt::listing {

NameList::NameList(const std::vector<std::string>& names) {
  size_t total = 0;
  for (const std::string& name : names) total += name.size();
  Reserve(names.size(), total);
  for (const std::string& name : names) Add(name);
}

void NameList::Add(std::string_view name) {
  // Subtracting from the limit cannot wrap, as adding the sizes could.
  if (name.size() > std::numeric_limits<uint32_t>::max() - bytes_.size())
    throw fw::Exception("Too many names to list");
  bytes_.append(name);
  ends_.push_back(static_cast<uint32_t>(bytes_.size()));
}

void NameList::Erase(size_t first, size_t count) {
  if (count == 0) return;
  const uint32_t begin = first == 0 ? 0 : ends_[first - 1];
  // With "ab", "cde", "f" the ends are 2, 5, 6; erasing the second name cuts bytes 2 to 5 and
  // leaves 2, 3.
  const uint32_t end = ends_[first + count - 1];
  bytes_.erase(begin, end - begin);
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(first),
              ends_.begin() + static_cast<std::ptrdiff_t>(first + count));
  for (size_t i = first; i < ends_.size(); ++i) ends_[i] -= end - begin;
}

std::vector<std::string> NameList::ToVector() const {
  std::vector<std::string> names;
  names.reserve(size());
  for (size_t i = 0; i < size(); ++i) names.emplace_back((*this)[i]);
  return names;
}

}  // namespace zt::listing
