/*
 * A worker thread owns SDL and turns controller events into Pressed and ConnectedChanged signals.
 * The constructor starts the thread, which sleeps until it is told to begin or stop; once begun it
 * loads SDL and loops: drain SDL's events, emit the repeats that are due, work out a sleep limit,
 * sleep. Other threads steer it by setting an atomic flag and then waking wait_, and learn how the
 * start went from state_ and error_ under mutex_. The open pads and the held direction live in a
 * Repeat local to Run(), so they need no lock.
 */
#include "gamepad/GamePads.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <SDL.h>
#include <chrono>
#include <map>
#include "gamepad/PadRepeat.h"
#include "platform/PadWait.h"
#include "gamepad/SdlLib.h"

namespace zt::gamepad {

namespace {

// SDL hears of a device coming or going from udev, a little after its file
// changes: it is asked again this often for this long after a change.
constexpr int kSettleStepMs = 100;
constexpr int64_t kSettleMs = 2000;
// How often SDL is asked for news of a pad whose device cannot be watched.
constexpr int kUnwatchedPadMs = 30;

// The clock is steady, so setting the system time neither holds up the repeats nor bunches them.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the D-pad and the stick of one pad hold.
struct PadState {
  SDL_GameController* controller = nullptr;
  bool up = false, down = false;
  int stick = 0;
  // Up and down held together cancel out and leave the stick to decide: with the stick at 1, up
  // alone gives -1, but up and down together give 1.
  int Direction() const { return up != down ? (up ? -1 : 1) : stick; }
};

} // namespace

// The worker's state: the open pads and the repeat of the held direction.
struct Repeat {
  // Keyed by instance ID, which button, axis and removal events carry.
  std::map<SDL_JoystickID, PadState> pads;
  // One repeat serves all pads: the direction reported last replaces the one before.
  DirectionRepeat direction;
};

GamePads::GamePads(QObject* parent, Start start) : QObject(parent), wait_(std::make_unique<platform::PadWait>()) {
  if (!QCoreApplication::instance()) {
    // No worker is started after a failure here; a worker_ that is not joinable tells the
    // destructor, BeginWhenIdle() and WaitStarted() so.
    Fail("Game controllers need the application object to exist first");
    return;
  }
  if (!wait_->Ok()) {
    Fail("The game controller support could not be started: no descriptor to wait on");
    return;
  }
  worker_ = std::thread(&GamePads::Run, this);
  if (start == Start::WhenIdle) BeginWhenIdle();
}

GamePads::~GamePads() {
  if (!worker_.joinable()) return;
  // Set before the wake, so that the woken worker finds it when it tests its loop condition.
  stop_ = true;
  wait_->Wake();
  worker_.join();
}

QString GamePads::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void GamePads::BeginWhenIdle() {
  if (beginAsked_ || !worker_.joinable()) return;
  beginAsked_ = true;
  // A thread without an event dispatcher has no idle moment to wait for, so SDL is then started at
  // once.
  if (auto* loop = QAbstractEventDispatcher::instance())
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &GamePads::Begin, Qt::SingleShotConnection);
  else
    Begin();
}

void GamePads::Begin() {
  begin_ = true;
  wait_->Wake();
}

bool GamePads::WaitStarted() {
  if (!worker_.joinable()) return false;
  Begin();
  std::unique_lock lock(mutex_);
  // The predicate also covers a worker that was done before this wait began. Either StartSdl() or
  // Fail() moves the state on from Starting.
  started_.wait(lock, [this] { return state_ != State::Starting; });
  return state_ == State::Running;
}

void GamePads::Fail(const QString& error) {
  {
    std::lock_guard lock(mutex_);
    error_ = error;
    state_ = State::Failed;
  }
  started_.notify_all();
}

bool GamePads::StartSdl() {
  sdl_ = std::make_unique<SdlLib>();
  if (!sdl_->Loaded()) {
    Fail(QString("The game controller support could not be started: ") + sdl_->Error().c_str());
    return false;
  }
  // The program keeps its own signal handling; pads count while another
  // window (the program's own) has the focus.
  sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl_->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (sdl_->InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    // The message is put together before Quit(), while SDL still holds its error text.
    Fail(QString("The game controller support could not be started: ") + sdl_->GetError());
    sdl_->Quit();
    return false;
  }
  workerId_ = std::this_thread::get_id();  // before any event watch call reads it
  sdl_->AddEventWatch(&GamePads::OnSdlEvent, this);
  {
    std::lock_guard lock(mutex_);
    state_ = State::Running;
  }
  started_.notify_all();
  return true;
}

int GamePads::OnSdlEvent(void* self, SDL_Event*) {
  // An event another thread gave SDL (a virtual pad's, a pad attached):
  // the worker's own come while it is awake anyway.
  auto* pads = static_cast<GamePads*>(self);
  if (std::this_thread::get_id() != pads->workerId_) pads->wait_->Wake();
  return 1;
}

int GamePads::SleepLimit(const Repeat& state, int64_t now) const {
  int limit = -1;
  const auto cap = [&](int64_t ms) {
    // The shortest limit wins and a negative one is passed over: a repeat due in 250 ms while a
    // device change settles gives 100, an unwatched pad as well gives 30, and none of them leaves
    // -1, a sleep without limit.
    if (ms >= 0 && (limit < 0 || ms < limit)) limit = static_cast<int>(ms);
  };
  cap(state.direction.NextIn(now));
  if (now < settleUntilMs_) cap(kSettleStepMs);
  if (!unwatched_.empty()) cap(kUnwatchedPadMs);
  return limit;
}

void GamePads::Run() {
  while (!begin_ && !stop_) wait_->Wait(-1);
  if (stop_) return;
  if (!StartSdl()) {
    qWarning("%s", qPrintable(Error()));
    return;
  }
  Repeat state;
  while (!stop_) {
    // Events go before repeats, so a release already waiting in SDL's queue stops the repeat
    // before another move is emitted.
    HandleEvents(state);
    const int64_t now = NowMs();
    // Due() can count several moves after a late wake, and each gets its own signal.
    for (int n = state.direction.Due(now); n > 0; --n)
      emit Pressed(state.direction.Direction() < 0 ? Action::Up : Action::Down);
    // The time is read afresh, since emitting may have used up part of the wait.
    const int limit = SleepLimit(state, NowMs());
    sleepLimitMs_ = limit;
    const bool devicesChanged = wait_->Wait(limit);
    sleepLimitMs_ = kAwake;
    // A change seen at 5000 ms keeps the sleeps to 100 ms at most until 7000 ms, and each wake
    // polls SDL again; a further change starts the period anew.
    if (devicesChanged) settleUntilMs_ = NowMs() + kSettleMs;
  }
  // The pads are closed while the subsystem still runs, and SDL is shut down last.
  for (auto& [id, pad] : state.pads) sdl_->GameControllerClose(pad.controller);
  sdl_->DelEventWatch(&GamePads::OnSdlEvent, this);
  sdl_->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  sdl_->Quit();
}

void GamePads::HandleEvents(Repeat& state) {
  SDL_Event event;
  // Hands a pad's new direction to the shared repeat. Only a new press moves at once; the later
  // moves come from Due() in Run().
  const auto held = [&](const PadState& pad) {
    if (state.direction.Hold(pad.Direction(), NowMs()))
      emit Pressed(pad.Direction() < 0 ? Action::Up : Action::Down);
  };
  while (sdl_->PollEvent(&event)) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        // For an added pad "which" is a device index, valid just for now; for the other events it
        // is the instance ID, hence the lookup below.
        if (SDL_GameController* c = sdl_->GameControllerOpen(event.cdevice.which)) {
          SDL_Joystick* joystick = sdl_->GameControllerGetJoystick(c);
          const SDL_JoystickID id = sdl_->JoystickInstanceID(joystick);
          // SDL counts the opens of a controller, so closing the second one leaves the first in
          // use.
          if (state.pads.count(id)) {
            sdl_->GameControllerClose(c);  // known already
          } else {
            state.pads[id].controller = c;
            // A virtual pad's news comes as SDL events; a real one's device
            // file becomes readable.
            const bool virtualPad = sdl_->JoystickIsVirtual(event.cdevice.which) == SDL_TRUE;
            const char* path = sdl_->JoystickPath ? sdl_->JoystickPath(joystick) : nullptr;
            // A pad that lands in unwatched_ makes SleepLimit() wake the worker every 30 ms, as
            // nothing else would announce its input.
            if (!virtualPad && !wait_->Watch(id, path)) unwatched_.insert(id);
          }
          connected_ = static_cast<int>(state.pads.size());
          emit ConnectedChanged(connected_);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = state.pads.find(event.cdevice.which); it != state.pads.end()) {
          sdl_->GameControllerClose(it->second.controller);
          // The watch and the unwatched_ entry go first, because the map's erase ends the life of
          // the key they are looked up by.
          wait_->Unwatch(it->first);
          unwatched_.erase(it->first);
          state.pads.erase(it);
          // A release arriving later would find no pad in the map, so a direction held at the
          // removal would go on repeating if it were not ended here.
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
          // These buttons act on the press alone and do not repeat; their release is ignored.
          case SDL_CONTROLLER_BUTTON_A: if (down) emit Pressed(Action::Launch); break;
          case SDL_CONTROLLER_BUTTON_B: if (down) emit Pressed(Action::Back); break;
          case SDL_CONTROLLER_BUTTON_START: if (down) emit Pressed(Action::Menu); break;
          case SDL_CONTROLLER_BUTTON_Y: if (down) emit Pressed(Action::Favourite); break;
          case SDL_CONTROLLER_BUTTON_BACK: if (down) emit Pressed(Action::NextView); break;
          case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: if (down) emit Pressed(Action::PageUp); break;
          case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: if (down) emit Pressed(Action::PageDown); break;
          default: break;
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        auto it = state.pads.find(event.caxis.which);
        if (it == state.pads.end() || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
        // The previous direction is passed back in because the stick's hysteresis depends on it.
        it->second.stick = StickDirection(event.caxis.value, it->second.stick);
        // A moving stick sends many events; Hold() lets through just those that start a new press.
        held(it->second);
        break;
      }
      default: break;
    }
  }
}

} // namespace zt::gamepad
