// The budget for larger members inflated whole: a worker's lease holds what
// its buffers may hold resident, follows its members up and down, never takes
// a member of more than half the budget, and goes back whole when the worker
// is done, so that the next job has all of it again.
#include <gtest/gtest.h>

#include <cstdint>

#include "components/unzip/WholeInflate.h"
#include "components/unzip/WorkerScratch.h"

namespace {

using zt::unzip::WholeBudget;
using zt::unzip::BufferCost;
using zt::unzip::WorkerScratch;

constexpr std::uint64_t MiB = 1u << 20;

// A buffer mapped afresh holds the member's pages; one reused for less than
// it has may fault in a huge page past them, never past its own end.
TEST(WholeBudget, ABuffersCostIsItsPagesAndTheHugePageItMayEndIn) {
  constexpr std::uint64_t KiB = 1024;
  struct Case {
    std::uint64_t bytes, capacity, cost;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 4 * KiB},
      {4 * KiB + 1, 4 * KiB, 8 * KiB},  // too small: mapped afresh
      {7 * MiB, 0, 7 * MiB},
      {7 * MiB, 7 * MiB, 7 * MiB},      // reused whole
      {4 * MiB, 7 * MiB, 6 * MiB},      // reused for less: a huge page more
      {6 * MiB, 7 * MiB, 7 * MiB},      // ... up to its end
      {100, 512 * KiB, 512 * KiB},
  };
  for (const Case& c : cases) EXPECT_EQ(BufferCost(c.bytes, c.capacity), c.cost) << c.bytes << " in " << c.capacity;
}

TEST(WholeBudget, LeasesFollowTheMembersAndGoBackWhole) {
  WholeBudget budget(24 * MiB);
  WorkerScratch workers[3];
  for (WorkerScratch& w : workers) w.budget = &budget;
  struct Step {
    int worker;
    std::uint64_t packed, size;  // MiB
    bool whole;
    std::uint64_t left;  // MiB, after the step
  };
  const Step steps[] = {
      {0, 3, 7, true, 14},
      // The same worker's next members: only what its buffers hold then.
      {0, 2, 4, true, 18},
      {0, 1, 9, true, 14},
      // Over half of the budget: never whole, and what the worker held goes back.
      {0, 5, 8, false, 24},
      {0, 3, 7, true, 14},
      {1, 3, 7, true, 4},
      // No room: the third streams, holding nothing.
      {2, 2, 3, false, 4},
      {2, 1, 2, true, 1},
      // A worker that cannot grow its lease gives it back.
      {1, 4, 8, false, 11},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(workers[s.worker].Lease(s.packed * MiB, s.size * MiB), s.whole) << s.worker << " " << s.packed;
    EXPECT_EQ(budget.Left(), s.left * MiB) << s.worker << " " << s.packed;
  }
  workers[0].DropPages();
  workers[2].EndLease();
  workers[1].DropPages();
  EXPECT_EQ(budget.Left(), 24 * MiB);
}

TEST(WholeBudget, WithoutABudgetNothingIsLeased) {
  WorkerScratch scratch;
  EXPECT_FALSE(scratch.Lease(1, 1));
  WholeBudget none(0);
  scratch.budget = &none;
  EXPECT_FALSE(scratch.Lease(1, 1));
  EXPECT_EQ(none.Left(), 0u);
}

} // namespace
