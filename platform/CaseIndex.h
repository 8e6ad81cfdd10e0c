#pragma once
// The names of one folder by their ASCII-lowered form, listed once: a name's
// case resolved as ResolveCase resolves it, without listing the folder for
// each name. The index knows the entries the folder had when it was made and
// those it is told about afterwards, nothing else.
#include <set>
#include <string>
#include <unordered_map>

namespace zt::platform {

class CaseIndex final {
 public:
  /// An index of nothing, to be filled with Add().
  CaseIndex() = default;
  /// Lists `dir` once (".", ".." left out); an unreadable folder gives an
  /// empty index, and ok() false.
  explicit CaseIndex(const std::string& dir);

  bool ok() const { return ok_; }

  /// The entry `name` stands for: an entry of exactly that name, else the
  /// first in byte order that equals it without regard to ASCII case; `name`
  /// itself when there is none.
  std::string Resolve(const std::string& name) const;

  /// True when an entry equals `name` without regard to ASCII case.
  bool Has(const std::string& name) const;

  /// `name` is now an entry of the folder.
  void Add(const std::string& name);

 private:
  std::unordered_map<std::string, std::set<std::string>> byLower_;
  bool ok_ = true;
};

} // namespace zt::platform
