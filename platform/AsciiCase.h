#pragma once
// ASCII letter case, the only case a file name, a settings key or a list
// order ignores here: bytes outside A-Z and a-z (UTF-8 among them) are
// compared as they are, whatever the locale.
#include <string>
#include <string_view>

namespace zt::platform {

/// `c` with A-Z turned into a-z; every other byte as it is.
constexpr char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `s` with A-Z turned into a-z.
inline std::string LowerAscii(std::string s) {
  for (char& c : s) c = LowerAscii(c);
  return s;
}

/// True when `a` and `b` are equal once A-Z are lowered.
constexpr bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace zt::platform
