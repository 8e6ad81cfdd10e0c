/*
 * Answers case-insensitive name lookups from memory: Add files each entry under its ASCII-lowered
 * form, and Resolve and Has search by that same form.
 */
#include "platform/CaseIndex.h"

#include <dirent.h>

#include "platform/AsciiCase.h"

namespace zt::platform {

CaseIndex::CaseIndex(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) {
    ok_ = false;
    return;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") Add(name);
  }
  ::closedir(d);
}

std::string CaseIndex::Resolve(const std::string& name) const {
  const auto it = byLower_.find(LowerAscii(name));
  if (it == byLower_.end()) return name;
  const std::set<std::string>& names = it->second;
  // With entries A.txt and a.TXT, asking for a.txt gives A.txt, since 'A' sorts before 'a'.
  return names.count(name) ? name : *names.begin();
}

bool CaseIndex::Has(const std::string& name) const { return byLower_.count(LowerAscii(name)) != 0; }

void CaseIndex::Add(const std::string& name) { byLower_[LowerAscii(name)].insert(name); }

} // namespace zt::platform
