#pragma once
// The signals that end a session (SIGTERM, SIGINT, SIGHUP), for an event
// loop: the handler only writes the signal's number into a pipe, whose
// reading end the loop watches; everything else happens in the loop.
namespace zt::platform {

class EndSignals final {
 public:
  /// Catches the three signals until destroyed; ok() says whether it could.
  EndSignals();
  /// Puts back the handlers there were before and closes the pipe.
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  bool ok() const { return ok_; }
  /// The pipe's reading end: readable once a signal has come.
  int ReadFd() const { return readFd_; }
  /// The last of the signals that came since the last call; 0 when none did.
  int Take();

  /// Asks the process group `group` (a child started in a session of its
  /// own) to end, as a logout would: SIGTERM. False when it is gone.
  static bool AskGroupToEnd(int group);

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
  bool ok_ = false;
};

} // namespace zt::platform
