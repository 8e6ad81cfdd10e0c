// The option switches in their fixed order.
#include <gtest/gtest.h>
#include "launch/Options.h"

namespace {

// Builds option sets from plain values and compares the whole switch string for each, so a wrong
// order, a missing blank or an extra switch all fail. Level 0 adds nothing for frame skip or scan
// lines.
EmulatorOptions Make(bool v, bool vga, bool na, bool mx, int fs, int sc) {
  EmulatorOptions o;
  o.vsync = v;
  o.vga = vga;
  o.noAnalyse = na;
  o.modeX = mx;
  o.frameSkip = static_cast<uint8_t>(fs);
  o.scanlines = static_cast<uint8_t>(sc);
  return o;
}

// Frame skip n from 1 to 4 is written as the number itself, while scan line levels 1 to 4 become
// -s, -s25, -s50 and -s100. So (true, false, false, false, 2, 2) gives " -v -f2 -s25".
TEST(Switches, FollowTheFixedOrderWithOneBlankBeforeEach) {
  struct Case {
    EmulatorOptions options;
    std::string switches;
  };
  const Case cases[] = {
      {Make(false, false, false, false, 0, 0), ""},
      {Make(true, false, false, false, 2, 2), " -v -f2 -s25"},
      {Make(true, true, true, true, 4, 4), " -v -vga -noanalyse -modex -f4 -s100"},
      {Make(false, true, false, false, 0, 0), " -vga"},
      {Make(false, false, true, false, 0, 0), " -noanalyse"},
      {Make(false, false, false, true, 0, 0), " -modex"},
      {Make(false, false, false, false, 1, 0), " -f1"},
      {Make(false, false, false, false, 3, 0), " -f3"},
      {Make(false, false, false, false, 0, 1), " -s"},
      {Make(false, false, false, false, 0, 3), " -s50"},
      {Make(false, false, false, true, 1, 1), " -modex -f1 -s"},
      // Values outside 0 to 4 (a stored "7", say) give no switch.
      {Make(true, false, false, false, 7, 5), " -v"},
      {Make(false, false, false, false, 255, 255), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OptionSwitches(c.options), c.switches) << c.switches;
}

} // namespace
