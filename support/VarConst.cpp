/*
 * Defines the globals the windows share with their start values, the reset that restores them, and
 * a stateless integer interpolation.
 */
#include "support/VarConst.h"

std::string LastThumbGame;
std::string LastHotSpot;
std::string SkinName;
std::string SkinAuthor;
std::string SkinMail;
std::string SkinURL;
std::string ZTzip;
std::string BiosZip;
std::string ThumbDir;
std::string SnapShotDir;
std::string RomDir;
std::string WorkDir;
std::string SkinsDir;
int32_t PercWidth = 0;
int32_t CurRom = 0;
int32_t MaxRom = 0;
bool MoveWin = false;
std::array<TKvbActiveLabel*, 13> TitleLabels{};
uint8_t FrameSkipVal = 0;
uint8_t ScanlinesVal = 0;

int32_t Interpolate(int32_t target, int32_t start, uint16_t step, uint16_t steps) {
  // The 64-bit difference keeps the product from overflowing; steps must not be 0. From 10 to 20,
  // step 1 of 3 gives 10 + 10 / 3 = 13.
  if (start < target) return start + static_cast<int32_t>((int64_t(target) - start) * step / steps);
  if (target < start) return start - static_cast<int32_t>((int64_t(start) - target) * step / steps);
  return start;
}

void ResetGlobals() {
  LastThumbGame.clear(); LastHotSpot.clear();
  SkinName.clear(); SkinAuthor.clear(); SkinMail.clear(); SkinURL.clear();
  ZTzip.clear(); BiosZip.clear(); ThumbDir.clear(); SnapShotDir.clear(); RomDir.clear();
  WorkDir.clear(); SkinsDir.clear();
  PercWidth = 0; CurRom = 0; MaxRom = 0; MoveWin = false;
  // Only the pointers are cleared; the labels themselves are not deleted.
  TitleLabels.fill(nullptr);
  FrameSkipVal = 0; ScanlinesVal = 0;
}
