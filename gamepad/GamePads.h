#pragma once
// Game controllers: SDL's game controller subsystem, started on a worker
// thread once the owner's event loop first has nothing to do, or once it
// has nothing to do after the owner asks (the main window asks after its
// first paint, so that the first window neither waits for SDL nor shares
// the processor or the start-up's memory peak with it). Its events are
// waited for there and handed to the owner's thread as queued signals.
// Pads plugged in later are picked up. The worker sleeps until a pad or SDL
// has news; only a held direction's repeat gives its sleep a time limit.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

union SDL_Event;

namespace zt::platform {
class PadWait;
}

namespace zt::gamepad {

class SdlLib;

class GamePads final : public QObject {
  Q_OBJECT
 public:
  /// What a pad asks for.
  enum class Action { Up, Down, PageUp, PageDown, Launch, Menu, Back, Favourite, NextView };
  Q_ENUM(Action)

  /// When the worker loads SDL: when the event loop is first idle, or only
  /// once BeginWhenIdle() or WaitStarted() asks.
  enum class Start { WhenIdle, WhenAsked };

  /// Starts the worker, which loads SDL and starts its game controller
  /// subsystem as `start` says; needs the application object. A failure
  /// leaves the object without pads (Error(), said on the log too when the
  /// worker finds it).
  explicit GamePads(QObject* parent = nullptr, Start start = Start::WhenIdle);
  /// Stops the worker, closes the pads and shuts SDL down.
  ~GamePads() override;
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  /// Why SDL could not be started; empty while it starts or runs.
  QString Error() const;
  /// Has the worker start SDL the next time the event loop is idle, if it
  /// has not been asked to already.
  void BeginWhenIdle();
  /// Whether the worker has been told to start SDL.
  bool Begun() const { return begin_.load(); }
  /// Has the worker start SDL now if it has not, and waits until SDL runs
  /// (true) or could not be started.
  bool WaitStarted();
  /// The number of game controllers open now.
  int Connected() const { return connected_.load(); }
  /// While the worker sleeps, the time limit of its sleep in milliseconds
  /// (-1: none, until something happens); kAwake while it works.
  static constexpr int kAwake = -2;
  int SleepLimitMs() const { return sleepLimitMs_.load(); }

 signals:
  /// A button press, or a move of the D-pad or stick (repeated while held).
  void Pressed(zt::gamepad::GamePads::Action action);
  /// A pad came or went.
  void ConnectedChanged(int count);

 private:
  enum class State { Starting, Running, Failed };
  void Begin();
  bool StartSdl();
  void Fail(const QString& error);
  void Run();
  void HandleEvents(struct Repeat& state);
  int SleepLimit(const struct Repeat& state, int64_t now) const;
  static int OnSdlEvent(void* self, SDL_Event* event);

  mutable std::mutex mutex_;
  std::condition_variable started_;
  State state_ = State::Starting;  // guarded by mutex_
  QString error_;                  // guarded by mutex_
  std::unique_ptr<SdlLib> sdl_;    // made and used by the worker
  std::atomic<int> connected_{0};
  std::atomic<int> sleepLimitMs_{kAwake};
  std::atomic<bool> begin_{false};
  bool beginAsked_ = false;  // owner's thread only
  std::atomic<bool> stop_{false};
  std::unique_ptr<platform::PadWait> wait_;
  std::set<int> unwatched_;      // open pads whose device cannot be watched (worker only)
  int64_t settleUntilMs_ = 0;    // SDL may still be learning of a device change (worker only)
  std::thread::id workerId_;  // set by the worker before SDL can call OnSdlEvent
  std::thread worker_;
};

} // namespace zt::gamepad
