#include "gamepad/VirtualPad.h"

#include "gamepad/GamePads.h"

namespace zt::gamepad {

VirtualPad::VirtualPad(GamePads& pads) {
  if (!pads.WaitStarted()) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Virtual test pad";
  index_ = SDL_JoystickAttachVirtualEx(&desc);
  if (index_ < 0) return;
  joystick_ = SDL_JoystickOpen(index_);
}

VirtualPad::~VirtualPad() {
  if (joystick_) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    // Detaching takes the index the pad has now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
  } else if (index_ >= 0) {
    SDL_JoystickDetachVirtual(index_);
  }
}

void VirtualPad::Button(SDL_GameControllerButton button, bool down) {
  if (!joystick_) return;
  SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  Nudge();
}

void VirtualPad::Axis(SDL_GameControllerAxis axis, int value) {
  if (!joystick_) return;
  SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
  Nudge();
}

void VirtualPad::Nudge() {
  // SDL takes the new state at its next update; with no device file to
  // become readable, an event of no meaning wakes whoever waits on SDL.
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

bool VirtualPad::Seen(SDL_GameControllerButton button, bool down) const {
  if (!joystick_) return false;
  SDL_LockJoysticks();
  const bool state = SDL_JoystickGetButton(joystick_, button) != 0;
  SDL_UnlockJoysticks();
  return state == down;
}

} // namespace zt::gamepad
