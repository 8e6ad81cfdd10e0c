/*
 * Loads SDL with dlopen and fills the function pointers by name. The first failure is kept in
 * error_, which Loaded() tests, so callers check that before using a pointer.
 */
#include "gamepad/SdlLib.h"

#include <dlfcn.h>

namespace zt::gamepad {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

} // namespace

SdlLib::SdlLib() {
  // RTLD_NOW makes an unresolved symbol fail here instead of at a later call.
  handle_ = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = std::string(kLibrary) + " could not be loaded: " + (why ? why : "unknown error");
    // Every function pointer is still null here.
    return;
  }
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
  // Optional: when absent, the pointer stays null and Loaded() can still be true.
  Find(JoystickPath, "SDL_JoystickPath", false);
}

template <typename F>
void SdlLib::Find(F& function, const char* name, bool required) {
  function = reinterpret_cast<F>(dlsym(handle_, name));
  // Only the first missing name is reported.
  if (!function && required && error_.empty())
    error_ = std::string(kLibrary) + " has no " + name + " (SDL 2.0.14 or later is needed)";
}

} // namespace zt::gamepad
