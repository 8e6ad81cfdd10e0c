#pragma once
// A logout, `kill` or Ctrl+C ends the session as the exit spot does: the
// signals are caught (platform/EndSignals) and handed to the event loop.
#include <QObject>
#include <memory>

#include "platform/EndSignals.h"

class QSocketNotifier;

class EndOnSignals final : public QObject {
  Q_OBJECT
 public:
  /// Catches SIGTERM, SIGINT and SIGHUP from now until destroyed; each one
  /// that comes is told by Caught in the event loop. Needs the application object.
  EndOnSignals();
  ~EndOnSignals() override;

 signals:
  /// The first of the signals came (`signal`); later ones are not told.
  void Caught(int signal);

 private:
  zt::platform::EndSignals signals_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool told_ = false;
};

/// Ends the session as the exit spot does, for a signal: with the main
/// window (also while a game runs; nothing once it is ending), or before it exists.
void EndSessionBySignal();
