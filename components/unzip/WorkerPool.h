#pragma once
// The threads of one extraction component, kept from one extraction to the
// next: the archives of a launch follow one another closely, and new threads
// for each would cost their start, a join at the end while they give back
// their buffers, and each a fresh allocator arena.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "components/unzip/WholeInflate.h"

namespace zt::unzip {

struct WorkerScratch;

class WorkerPool final {
 public:
  /// `wholeBytes`: what the threads may hold at once in larger members
  /// inflated whole.
  explicit WorkerPool(std::uint64_t wholeBytes = kWholeBudget) : budget_(wholeBytes) {}
  /// Lets the threads finish what they run and joins them.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Runs `work` on a thread of the pool, a new one when none is free,
  /// handing it that thread's own scratch; returns at once. Throws
  /// std::system_error when no thread can be had (`work` is then not run).
  void Submit(std::function<void(WorkerScratch&)> work);

  /// What the threads may hold at once in larger members inflated whole.
  WholeBudget& Budget() { return budget_; }

  /// Threads started so far, and those of them waiting for work.
  int Threads();
  int Waiting();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void(WorkerScratch&)>> queue_;
  int waiting_ = 0; // threads waiting for work
  bool quit_ = false;
  WholeBudget budget_;
  std::vector<std::thread> threads_;
};

} // namespace zt::unzip
