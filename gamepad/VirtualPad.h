#pragma once
// A game controller that exists only in SDL, for tests and benchmarks:
// attached while the object lives, its buttons and axes set by calls.
#include <SDL.h>

namespace zt::gamepad {

class GamePads;

class VirtualPad final {
 public:
  /// Attaches the pad once `pads` has SDL running (not attached when it
  /// cannot start); the pad must go before `pads` does.
  explicit VirtualPad(GamePads& pads);
  /// Detaches it, which the program sees as the pad pulled out.
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  /// True when the pad is attached.
  bool Attached() const { return joystick_ != nullptr; }
  /// Presses or lets go of a button (SDL_CONTROLLER_BUTTON_*).
  void Button(SDL_GameControllerButton button, bool down);
  /// Sets an axis (SDL_CONTROLLER_AXIS_*), -32768 to 32767.
  void Axis(SDL_GameControllerAxis axis, int value);
  /// True once SDL's last update has seen the button in that state (a press
  /// and release between two updates would otherwise go unseen).
  bool Seen(SDL_GameControllerButton button, bool down) const;

 private:
  static void Nudge();

  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

} // namespace zt::gamepad
