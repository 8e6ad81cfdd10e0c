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
  if (name.size() > std::numeric_limits<uint32_t>::max() - bytes_.size())
    throw fw::Exception("Too many names to list");
  bytes_.append(name);
  ends_.push_back(static_cast<uint32_t>(bytes_.size()));
}

std::vector<std::string> NameList::ToVector() const {
  std::vector<std::string> names;
  names.reserve(size());
  for (size_t i = 0; i < size(); ++i) names.emplace_back((*this)[i]);
  return names;
}

}  // namespace zt::listing
