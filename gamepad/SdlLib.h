#pragma once
// The part of SDL the pad worker calls, loaded at run time by the worker:
// SDL and the thirty libraries it pulls in (sound, Wayland, DRM, codecs)
// would otherwise be loaded and relocated before the first window shows.
#include <SDL.h>
#include <string>
#include "platform/SharedLibrary.h"

namespace zt::gamepad {

class SdlLib final {
 public:
  /// Loads SDL and finds its functions; Error() says what failed.
  SdlLib();
  SdlLib(const SdlLib&) = delete;
  SdlLib& operator=(const SdlLib&) = delete;

  bool Loaded() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_Quit) Quit = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
  decltype(&SDL_AddEventWatch) AddEventWatch = nullptr;
  decltype(&SDL_DelEventWatch) DelEventWatch = nullptr;
  decltype(&SDL_GameControllerOpen) GameControllerOpen = nullptr;
  decltype(&SDL_GameControllerClose) GameControllerClose = nullptr;
  decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
  decltype(&SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
  decltype(&SDL_JoystickIsVirtual) JoystickIsVirtual = nullptr;
  /// Null in an SDL before 2.24: no pad's device is then watched.
  decltype(&SDL_JoystickPath) JoystickPath = nullptr;

 private:
  template <typename F>
  void Find(F& function, const char* name, bool required = true);

  platform::SharedLibrary library_;  // left loaded: SDL may be in use elsewhere in the process
  std::string error_;
};

} // namespace zt::gamepad
