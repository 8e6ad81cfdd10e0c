#include "gamepad/GamePads.h"

#include <QCoreApplication>
#include <SDL.h>
#include <chrono>
#include <map>
#include "gamepad/PadRepeat.h"

namespace zt::gamepad {

namespace {

// How often SDL is asked for news: often while a pad is open, rarely while
// only a new pad could come.
constexpr int64_t kPadOpenMs = 30;
constexpr int64_t kNoPadMs = 250;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the D-pad and the stick of one pad hold.
struct PadState {
  SDL_GameController* controller = nullptr;
  bool up = false, down = false;
  int stick = 0;
  int Direction() const { return up != down ? (up ? -1 : 1) : stick; }
};

} // namespace

// The worker's state: the open pads and the repeat of the held direction.
struct Repeat {
  std::map<SDL_JoystickID, PadState> pads;
  DirectionRepeat direction;
};

GamePads::GamePads(QObject* parent) : QObject(parent) {
  if (!QCoreApplication::instance()) {
    error_ = "Game controllers need the application object to exist first";
    return;
  }
  // The program keeps its own signal handling; pads count while another
  // window (the program's own) has the focus.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error_ = QString("The game controller support could not be started: ") + SDL_GetError();
    return;
  }
  started_ = true;
  try {
    worker_ = std::thread(&GamePads::Run, this);
  } catch (...) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
    throw;
  }
}

GamePads::~GamePads() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
  }
}

void GamePads::Run() {
  Repeat state;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    lock.unlock();
    HandleEvents(state);
    const int64_t now = NowMs();
    for (int n = state.direction.Due(now); n > 0; --n)
      emit Pressed(state.direction.Direction() < 0 ? Action::Up : Action::Down);
    int64_t wait = state.pads.empty() ? kNoPadMs : kPadOpenMs;
    if (const int64_t next = state.direction.NextIn(now); next >= 0 && next < wait) wait = next;
    lock.lock();
    wake_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return stop_; });
  }
  lock.unlock();
  for (auto& [id, pad] : state.pads) SDL_GameControllerClose(pad.controller);
}

void GamePads::HandleEvents(Repeat& state) {
  SDL_Event event;
  const auto held = [&](const PadState& pad) {
    if (state.direction.Hold(pad.Direction(), NowMs()))
      emit Pressed(pad.Direction() < 0 ? Action::Up : Action::Down);
  };
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          if (state.pads.count(id)) SDL_GameControllerClose(c);  // known already
          else state.pads[id].controller = c;
          connected_ = static_cast<int>(state.pads.size());
          emit ConnectedChanged(connected_);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = state.pads.find(event.cdevice.which); it != state.pads.end()) {
          SDL_GameControllerClose(it->second.controller);
          state.pads.erase(it);
          state.direction.Hold(0, NowMs());
          connected_ = static_cast<int>(state.pads.size());
          emit ConnectedChanged(connected_);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        auto it = state.pads.find(event.cbutton.which);
        if (it == state.pads.end()) break;
        PadState& pad = it->second;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        switch (event.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.up = down; held(pad); break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.down = down; held(pad); break;
          case SDL_CONTROLLER_BUTTON_A: if (down) emit Pressed(Action::Launch); break;
          case SDL_CONTROLLER_BUTTON_B: if (down) emit Pressed(Action::Back); break;
          case SDL_CONTROLLER_BUTTON_START: if (down) emit Pressed(Action::Menu); break;
          case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: if (down) emit Pressed(Action::PageUp); break;
          case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: if (down) emit Pressed(Action::PageDown); break;
          default: break;
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        auto it = state.pads.find(event.caxis.which);
        if (it == state.pads.end() || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
        it->second.stick = StickDirection(event.caxis.value, it->second.stick);
        held(it->second);
        break;
      }
      default: break;
    }
  }
}

} // namespace zt::gamepad
