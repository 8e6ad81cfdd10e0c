// The session-ending signals, caught into a pipe for the event loop, and
// their former handlers put back.
#include "platform/EndSignals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(EndSignals, EachSignalReachesThePipeAndNothingElseHappens) {
  zt::platform::EndSignals signals;
  ASSERT_TRUE(signals.ok());
  EXPECT_FALSE(Readable(signals.ReadFd()));
  EXPECT_EQ(signals.Take(), 0);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    ASSERT_EQ(raise(sig), 0);  // the process lives on
    EXPECT_TRUE(Readable(signals.ReadFd())) << sig;
    EXPECT_EQ(signals.Take(), sig);
    EXPECT_FALSE(Readable(signals.ReadFd())) << "taken";
  }
  // Several before the loop looks: the last one is told, once.
  raise(SIGHUP);
  raise(SIGTERM);
  EXPECT_EQ(signals.Take(), SIGTERM);
  EXPECT_EQ(signals.Take(), 0);
}

TEST(EndSignals, TheFormerHandlersComeBack) {
  { zt::platform::EndSignals signals; }
  // In a child, as SIGTERM's default now ends the process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST(EndSignals, AGroupOfItsOwnIsAskedToEnd) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();
    pause();
    _exit(0);
  }
  // The child leads its group once setsid has run.
  for (int i = 0; i < 1000 && getpgid(child) != child; ++i) usleep(1000);
  ASSERT_EQ(getpgid(child), child);
  EXPECT_TRUE(zt::platform::EndSignals::AskGroupToEnd(child));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(zt::platform::EndSignals::AskGroupToEnd(0));
}

} // namespace
