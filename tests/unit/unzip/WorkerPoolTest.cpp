// The extraction threads are kept: a second round of work runs on the
// threads of the first, each piece of work gets a thread of its own while it
// runs, and the pool's end waits for what was handed to it.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "components/unzip/WorkerPool.h"
#include "components/unzip/WorkerScratch.h"

namespace {

using zt::unzip::WorkerPool;

// Runs `count` pieces of work that each wait until all of them are running,
// so that they must run at the same time; returns the threads they ran on.
std::set<std::thread::id> RunTogether(WorkerPool& pool, int count) {
  std::mutex m;
  std::condition_variable cv;
  int running = 0, finished = 0;
  std::set<std::thread::id> ids;
  for (int i = 0; i < count; ++i)
    pool.Submit([&](zt::unzip::WorkerScratch&) {
      std::unique_lock lock(m);
      ids.insert(std::this_thread::get_id());
      ++running;
      cv.notify_all();
      cv.wait(lock, [&] { return running == count; });
      ++finished;
      cv.notify_all();
    });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return finished == count; });
  return ids;
}

// Until every thread is back, waiting for work.
void Settle(WorkerPool& pool) {
  while (pool.Waiting() != pool.Threads()) std::this_thread::yield();
}

TEST(WorkerPool, KeepsItsThreadsForTheNextRound) {
  WorkerPool pool;
  const std::set<std::thread::id> first = RunTogether(pool, 4);
  EXPECT_EQ(first.size(), 4u);
  EXPECT_FALSE(first.count(std::this_thread::get_id()));
  Settle(pool);
  for (int count : {3, 4, 2}) {
    const std::set<std::thread::id> next = RunTogether(pool, count);
    EXPECT_EQ(next.size(), std::size_t(count));
    for (const std::thread::id& id : next) EXPECT_TRUE(first.count(id)) << count;
    Settle(pool);
  }
  EXPECT_EQ(pool.Threads(), 4);
  // More work at once than threads: the pool grows to it.
  EXPECT_EQ(RunTogether(pool, 6).size(), 6u);
  EXPECT_EQ(pool.Threads(), 6);
}

TEST(WorkerPool, ItsEndRunsWhatWasHandedToIt) {
  std::atomic<int> done{0};
  {
    WorkerPool pool;
    for (int i = 0; i < 16; ++i) pool.Submit([&](zt::unzip::WorkerScratch&) { ++done; });
  }
  EXPECT_EQ(done.load(), 16);
}

} // namespace
