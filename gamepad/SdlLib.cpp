/*
 * Opens the SDL library at run time and fills the function pointers the pad worker calls. Any
 * failure ends up in error_, so Loaded() must be true before a pointer is used, and JoystickPath
 * may be null even then.
 */
#include "gamepad/SdlLib.h"

namespace zt::gamepad {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

} // namespace

SdlLib::SdlLib() {
  platform::Error error;
  if (!library_.Open(kLibrary, &error)) {
    error_ = error.message;
    // The pointers all stay null here.
    return;
  }
  library_.LeaveLoaded();
  Find(SetHint, "SDL_SetHint");
  Find(InitSubSystem, "SDL_InitSubSystem");
  Find(QuitSubSystem, "SDL_QuitSubSystem");
  Find(Quit, "SDL_Quit");
  Find(GetError, "SDL_GetError");
  Find(PollEvent, "SDL_PollEvent");
  Find(AddEventWatch, "SDL_AddEventWatch");
  Find(DelEventWatch, "SDL_DelEventWatch");
  Find(GameControllerOpen, "SDL_GameControllerOpen");
  Find(GameControllerClose, "SDL_GameControllerClose");
  Find(GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
  Find(JoystickInstanceID, "SDL_JoystickInstanceID");
  Find(JoystickIsVirtual, "SDL_JoystickIsVirtual");
  Find(JoystickPath, "SDL_JoystickPath", false);
}

template <typename F>
void SdlLib::Find(F& function, const char* name, bool required) {
  const bool reported = required && error_.empty();  // the first function missing is named
  platform::Error error;
  // An optional function, or one missing after the first, is looked up without an error to fill,
  // so it leaves error_ as it was.
  if (!library_.Find(function, name, reported ? &error : nullptr) && reported)
    error_ = error.message + " (SDL 2.0.14 or later is needed)";
}

} // namespace zt::gamepad
