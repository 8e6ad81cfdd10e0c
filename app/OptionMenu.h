#pragma once
// The emulator's option menu: its marks, the two groups in which one item
// at most is marked, and the options the launch turns into switches. It
// works on any host widget, so it is tested without the program's windows.
#include <QObject>
#include <array>
#include <cstdint>

class QWidget;
struct EmulatorOptions;
namespace fw {
class TMenuItem;
class TPopupMenu;
}

class OptionMenu final : public QObject {
  Q_OBJECT
 public:
  /// Makes the menu in `host`, nothing marked.
  explicit OptionMenu(QWidget* host);

  fw::TPopupMenu* PM_ZTO;
  fw::TMenuItem* MO_vsync;
  fw::TMenuItem* MO_FrameSkip;
  fw::TMenuItem* MO_FS0;
  fw::TMenuItem* MO_FS1;
  fw::TMenuItem* MO_FS2;
  fw::TMenuItem* MO_FS3;
  fw::TMenuItem* MO_FS4;
  fw::TMenuItem* MO_VGA;
  fw::TMenuItem* MO_STCA;
  fw::TMenuItem* MO_SV;
  fw::TMenuItem* MO_SC0;
  fw::TMenuItem* MO_SC1;
  fw::TMenuItem* MO_SC2;
  fw::TMenuItem* MO_SC3;
  fw::TMenuItem* MO_SC4;
  fw::TMenuItem* MO_MX;

  /// The option items of both groups, value 0 to 4.
  std::array<fw::TMenuItem*, 5> FrameSkipItems() const { return {MO_FS0, MO_FS1, MO_FS2, MO_FS3, MO_FS4}; }
  std::array<fw::TMenuItem*, 5> ScanlineItems() const { return {MO_SC0, MO_SC1, MO_SC2, MO_SC3, MO_SC4}; }

  /// The menu's marks, as the launch turns them into switches.
  EmulatorOptions CurrentOptions() const;
  /// An item was clicked: its mark turns over (a group's others are cleared)
  /// and FrameSkipVal and ScanlinesVal follow the groups' marks.
  void Toggle(QObject* item);
  /// Marks the frame-skip item of `value` alone (none when above 4).
  void MarkFrameSkip(uint8_t value);
  /// Marks the scanline item of `value` alone (none when above 4).
  void MarkScanlines(uint8_t value);
  /// Opens the menu with its top left at (x, y) on the screen.
  void Popup(int x, int y);
};
