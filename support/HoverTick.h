#pragma once
// The one hover tick of the application: every 100 ms the pointer's place is
// asked once (a round trip to the X server) and handed to every active
// label, instead of each label asking on a timer of its own.
//
// The tick rests while nothing can change what it would find. The pointer
// moving over one of the program's windows, crossing into or out of one, and
// any widget moved, resized, shown or hidden all come as events, which wake
// it; outside the program's windows the pointer moves unseen, so the tick
// rests there only once no label is lit.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <functional>

class HoverTick final : public QObject {
  Q_OBJECT
 public:
  /// The application's tick, made on first use as a child of the
  /// application object (which must exist), so it goes with it.
  static HoverTick& Of();

  /// `receiver` gets Tick from now on; the tick runs while any receiver
  /// lives and something may have changed.
  void Join(QObject* receiver);
  /// A receiver found the pointer over itself (or no longer) at a tick.
  void SetLit(QObject* receiver, bool lit);
  /// Something the events do not show may have moved: tick again.
  void Wake();

  /// Where the pointer is asked for (QCursor::pos; tests put a counter here).
  void SetPointerSource(std::function<QPoint()> source);

  /// Pointer queries so far, one per tick that found something to look at.
  int Ticks() const { return ticks_; }
  /// True while the timer runs.
  bool Running() const { return timer_.isActive(); }

 signals:
  /// The pointer's place on the screen, once per tick.
  void Tick(const QPoint& global);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit HoverTick(QObject* parent);
  void OnTimer();
  bool PointerInOurWindow() const;

  QTimer timer_;
  std::function<QPoint()> pointer_;
  QSet<QObject*> lit_;
  QPointer<QWindow> entered_;  // the program's window the pointer is in, if any
  int receivers_ = 0;
  int ticks_ = 0;
  bool changed_ = false;  // an event since the last tick
};
