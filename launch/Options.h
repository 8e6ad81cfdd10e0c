#pragma once
// The emulator's option switches, built from the marks of the option menu.
#include <cstdint>
#include <string>

/// The option state that the launch turns into switches.
struct EmulatorOptions {
  bool vsync = false;      // MO_vsync
  bool vga = false;        // MO_VGA
  bool noAnalyse = false;  // MO_STCA
  bool modeX = false;      // MO_MX
  uint8_t frameSkip = 0;   // FrameSkipVal
  uint8_t scanlines = 0;   // ScanlinesVal
};

/// The switches in their fixed order, each with its own leading blank:
/// " -v", " -vga", " -noanalyse", " -modex", then " -f1".." -f4" for a frame
/// skip of 1 to 4, then " -s", " -s25", " -s50", " -s100" for scanlines 1 to 4.
std::string OptionSwitches(const EmulatorOptions& options);
