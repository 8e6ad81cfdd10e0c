/*
 * Turns the option marks into one switch string; with vsync on and frameSkip 2 it gives " -v -f2".
 */
#include "launch/Options.h"

std::string OptionSwitches(const EmulatorOptions& options) {
  static const char* const kFrameSkip[] = {"", " -f1", " -f2", " -f3", " -f4"};
  static const char* const kScanlines[] = {"", " -s", " -s25", " -s50", " -s100"};
  std::string out;
  if (options.vsync) out += " -v";
  if (options.vga) out += " -vga";
  if (options.noAnalyse) out += " -noanalyse";
  if (options.modeX) out += " -modex";
  // A value above 4 adds nothing and never indexes past the table.
  if (options.frameSkip <= 4) out += kFrameSkip[options.frameSkip];
  if (options.scanlines <= 4) out += kScanlines[options.scanlines];
  return out;
}
