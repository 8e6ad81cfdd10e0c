/*
 * Compares names piece by piece, digit runs as numbers of any length and other bytes with case
 * folded, then breaks remaining ties by plain bytes, so that only identical names are equal and an
 * unstable sort suffices.
 */
#include "listing/NaturalOrder.h"

#include <algorithm>
#include "platform/AsciiCase.h"

namespace zt::listing {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1, 0 or 1 as `a` goes before, with or after `b`, case and byte ties aside.
int Compare(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const size_t si = i, sj = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      std::string_view ra = a.substr(si, i - si), rb = b.substr(sj, j - sj);
      // By value: without leading zeros, the longer run is the larger number.
      const auto trimmed = [](std::string_view r) {
        // "007" becomes "7", and a run of zeros becomes empty, which is less than any other value.
        const size_t nz = r.find_first_not_of('0');
        return nz == std::string_view::npos ? std::string_view() : r.substr(nz);
      };
      const std::string_view va = trimmed(ra), vb = trimmed(rb);
      if (va.size() != vb.size()) return va.size() < vb.size() ? -1 : 1;
      if (const int c = va.compare(vb); c != 0) return c < 0 ? -1 : 1;
      // Decided here, before the rest is seen: "a1c" goes before "a01b".
      if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
      continue;
    }
    const auto ca = static_cast<unsigned char>(zt::platform::LowerAscii(a[i]));
    const auto cb = static_cast<unsigned char>(zt::platform::LowerAscii(b[j]));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // One name has run out: "shot" goes before "shot2".
  const bool aDone = i >= a.size(), bDone = j >= b.size();
  if (aDone != bDone) return aDone ? -1 : 1;
  return 0;
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  if (const int c = Compare(a, b); c != 0) return c < 0;
  // "A" and "a" tie above; here "A" goes first.
  return a < b;
}

std::vector<std::string> NaturalSorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  return names;
}

} // namespace zt::listing
