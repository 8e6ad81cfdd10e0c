#pragma once
// DAT files shaped as MAME's -listxml writes them, of any length, for the
// tests of the list read on a worker.
#include <string>

namespace zt::test {

/// A <mame> list of `games` machines g0, g1, ...: machine n is described
/// `prefix` + " " + n and lists `roms` ROM files.
inline std::string MameList(int games, const std::string& prefix, int roms = 3) {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE mame [\n<!ELEMENT mame (machine+)>\n]>\n<mame build=\"x\">\n";
  text.reserve(std::size_t(games) * std::size_t(180 + 80 * roms));
  for (int n = 0; n < games; ++n) {
    const std::string number = std::to_string(n);
    text += "\t<machine name=\"g" + number + "\" sourcefile=\"neogeo.cpp\">\n\t\t<description>" + prefix + " " + number +
            "</description>\n\t\t<year>1994</year>\n\t\t<manufacturer>SNK</manufacturer>\n";
    for (int r = 0; r < roms; ++r)
      text += "\t\t<rom name=\"" + number + "-" + std::to_string(r) + ".p1\" size=\"1048576\" crc=\"0000abcd\"/>\n";
    text += "\t</machine>\n";
  }
  return text + "</mame>\n";
}

} // namespace zt::test
