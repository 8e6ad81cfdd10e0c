#pragma once
// The program's global state, shared by its windows on the one GUI thread.
#include <array>
#include <cstdint>
#include <string>

class TKvbActiveLabel;

extern std::string LastThumbGame;  // title whose thumbnail is drawn, empty when none
extern std::string LastHotSpot;    // name of the control the hover logic handled last
extern std::string SkinName;
extern std::string SkinAuthor;
extern std::string SkinMail;
extern std::string SkinURL;
extern std::string ZTzip;          // emulator archive
extern std::string BiosZip;        // BIOS archive
extern std::string ThumbDir;       // ends in '/'
extern std::string SnapShotDir;    // ends in '/'
extern std::string RomDir;
extern std::string WorkDir;        // no trailing '/'
extern std::string SkinsDir;       // ends in '/'
extern int32_t PercWidth;
extern int32_t CurRom;
extern int32_t MaxRom;
extern bool MoveWin;
extern std::array<TKvbActiveLabel*, 13> TitleLabels;
extern uint8_t FrameSkipVal;
extern uint8_t ScanlinesVal;

/// Start + ((Target - Start) * Step) div Steps, toward Target, truncated.
int32_t Interpolate(int32_t target, int32_t start, uint16_t step, uint16_t steps);

/// Resets every global to its process-start value (for tests).
void ResetGlobals();
