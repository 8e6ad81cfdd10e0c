#pragma once
// The order of a file list: names sorted without regard to ASCII case, one
// of each spelling. Built for folders of tens of thousands of names: the
// names are kept end to end and their sort keys computed once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zt::listing {

class SortedNames final {
 public:
  /// One more name (names hold no NUL byte, as file names do not).
  void Add(std::string_view name);

  /// The names added, ordered by their bytes with A-Z taken as a-z (other
  /// bytes unsigned, a shorter name before any it begins); of names equal
  /// but for case only the first in plain byte order. Empties the collection.
  std::vector<std::string> Take();

 private:
  struct Span {
    uint32_t offset;
    uint32_t size;
  };
  std::string bytes_;   // the names as given, end to end
  std::string folded_;  // the same with A-Z lowered, at the same offsets
  std::vector<Span> spans_;
};

}  // namespace zt::listing
