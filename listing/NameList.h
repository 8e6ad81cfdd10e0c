#pragma once
// Names kept end to end in one block, with where each one ends: a folder of
// tens of thousands of names costs its bytes and four more a name, not a
// string object each.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zt::listing {

class NameList final {
 public:
  NameList() = default;
  /// The names given, in their order.
  explicit NameList(const std::vector<std::string>& names);

  /// Room for `names` more names of `bytes` bytes in all, made at once.
  void Reserve(size_t names, size_t bytes) {
    ends_.reserve(ends_.size() + names);
    bytes_.reserve(bytes_.size() + bytes);
  }

  /// One more name at the end; raises fw::Exception when the list would pass
  /// 4 GiB of bytes.
  void Add(std::string_view name);

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  /// Name `index` (< size()), valid until the list changes.
  std::string_view operator[](size_t index) const {
    const uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(begin, ends_[index] - begin);
  }
  /// Removes the `count` names from `first` on (first + count <= size()).
  void Erase(size_t first, size_t count);

  /// Every name as a string of its own, in order.
  std::vector<std::string> ToVector() const;

 private:
  std::string bytes_;
  std::vector<uint32_t> ends_;
};

}  // namespace zt::listing
