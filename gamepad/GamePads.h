#pragma once
// Game controllers: SDL's game controller subsystem, its events waited for
// on a worker thread and handed to the owner's thread as queued signals.
// Pads plugged in later are picked up; with no pad the worker sleeps.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zt::gamepad {

class GamePads final : public QObject {
  Q_OBJECT
 public:
  /// What a pad asks for.
  enum class Action { Up, Down, PageUp, PageDown, Launch, Menu, Back };
  Q_ENUM(Action)

  /// Starts SDL's game controller subsystem and the worker; needs the
  /// application object. A failure leaves the object without pads (Error()).
  explicit GamePads(QObject* parent = nullptr);
  /// Stops the worker, closes the pads and shuts SDL down.
  ~GamePads() override;
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  /// Why SDL could not be started; empty when it runs.
  QString Error() const { return error_; }
  /// The number of game controllers open now.
  int Connected() const { return connected_.load(); }

 signals:
  /// A button press, or a move of the D-pad or stick (repeated while held).
  void Pressed(zt::gamepad::GamePads::Action action);
  /// A pad came or went.
  void ConnectedChanged(int count);

 private:
  void Run();
  void HandleEvents(struct Repeat& state);

  QString error_;
  bool started_ = false;
  std::atomic<int> connected_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;  // guarded by mutex_
  std::thread worker_;
};

} // namespace zt::gamepad
