#pragma once
// The archives of the ROM folder found by name without regard to ASCII case,
// as a user or another program names them.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zt::library {

class ArchiveIndex final {
 public:
  ArchiveIndex() = default;
  /// Indexes `archives` (names within the ROM folder); of names equal but
  /// for case the first one given is kept.
  explicit ArchiveIndex(const std::vector<std::string>& archives);

  /// The archive's name as it is on disk, or nullptr when none matches.
  const std::string* Find(std::string_view name) const;

  bool empty() const { return byFolded_.empty(); }

 private:
  std::unordered_map<std::string, std::string> byFolded_;
};

} // namespace zt::library
