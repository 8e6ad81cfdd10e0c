// The processor count follows the process's CPU affinity.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "platform/Cores.h"

namespace {

TEST(UsableCores, FollowsTheAffinityNotTheMachine) {
  cpu_set_t original;
  ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
  std::vector<int> allowed;
  // The allowed processors need not start at 0 or be adjacent, so their numbers are collected for
  // the narrower sets below.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &original)) allowed.push_back(cpu);
  EXPECT_EQ(zt::platform::UsableCores(), static_cast<int>(allowed.size()));

  for (size_t wanted : {size_t(1), size_t(2)}) {
    // A set larger than the allowed one would read past the end of the list.
    if (wanted > allowed.size()) continue;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (size_t i = 0; i < wanted; ++i) CPU_SET(allowed[i], &set);
    ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(zt::platform::UsableCores(), static_cast<int>(wanted));
  }
  // The affinity outlasts this test, so later ones need it put back.
  ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
}

} // namespace
