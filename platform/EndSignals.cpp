/*
 * Turns session-ending signals into bytes in a non-blocking pipe. The constructor publishes the
 * writing end in gWriteFd before installing the handler, which writes there, and Take drains the
 * other end. As that descriptor is global, a second object made while one is active stays not ok.
 */
#include "platform/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zt::platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The one pipe's writing end: a signal handler can reach nothing else.
volatile std::sig_atomic_t gWriteFd = -1;
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

extern "C" void OnEndSignal(int signal) {
  // The handler may interrupt code that is about to read errno, so write must not change it.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a signal for the loop: this one may be dropped.
  if (gWriteFd >= 0) {
    const ssize_t written = write(gWriteFd, &number, 1);
    (void)written;
  }
  errno = saved;
}

} // namespace

EndSignals::EndSignals() {
  int fds[2];
  if (gWriteFd >= 0 || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  gWriteFd = writeFd_;
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
  ok_ = true;
}

EndSignals::~EndSignals() {
  if (!ok_) return;
  // Handlers go back first, so that no signal writes to a closed descriptor.
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  gWriteFd = -1;
  close(readFd_);
  close(writeFd_);
}

int EndSignals::Take() {
  int last = 0;
  unsigned char buffer[16];
  // Reads until the empty pipe gives an error: bytes 15 then 2 return 2.
  for (;;) {
    const ssize_t n = read(readFd_, buffer, sizeof buffer);
    if (n > 0) {
      last = buffer[n - 1];
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return last;
  }
}

bool EndSignals::AskGroupToEnd(int group) {
  // A group of 0 would signal the caller's own group.
  return group > 0 && kill(-group, SIGTERM) == 0;
}

} // namespace zt::platform
