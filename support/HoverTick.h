#pragma once
// The one hover tick of the application: every 100 ms the pointer's place is
// asked once (a round trip to the X server) and handed to every active
// label, instead of each label asking on a timer of its own.
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>

class HoverTick final : public QObject {
  Q_OBJECT
 public:
  /// The application's tick, made on first use as a child of the
  /// application object (which must exist), so it goes with it.
  static HoverTick& Of();

  /// `receiver` gets Tick from now on; the timer runs while any receiver lives.
  void Join(QObject* receiver);

  /// Where the pointer is asked for (QCursor::pos; tests put a counter here).
  void SetPointerSource(std::function<QPoint()> source) { pointer_ = std::move(source); }

  /// Ticks so far.
  int Ticks() const { return ticks_; }
  /// True while the timer runs.
  bool Running() const { return timer_.isActive(); }

 signals:
  /// The pointer's place on the screen, once per tick.
  void Tick(const QPoint& global);

 private:
  explicit HoverTick(QObject* parent);
  void OnTimer();

  QTimer timer_;
  std::function<QPoint()> pointer_;
  int receivers_ = 0;
  int ticks_ = 0;
};
