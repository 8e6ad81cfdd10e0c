#include "components/unzip/WorkerPool.h"

#include "components/unzip/WorkerScratch.h"

namespace zt::unzip {

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Submit(std::function<void(WorkerScratch&)> work) {
  std::lock_guard lock(mutex_);
  // Each queued piece of work needs a waiting thread of its own.
  if (queue_.size() + 1 > std::size_t(waiting_)) {
    threads_.emplace_back([this] { Loop(); });
    ++waiting_; // it waits as soon as it gets the lock
  }
  queue_.push_back(std::move(work));
  wake_.notify_one();
}

int WorkerPool::Threads() {
  std::lock_guard lock(mutex_);
  return int(threads_.size());
}

int WorkerPool::Waiting() {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void WorkerPool::Loop() {
  WorkerScratch scratch;
  scratch.budget = &budget_;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (queue_.empty()) return; // quit, with nothing left to run
    std::function<void(WorkerScratch&)> work = std::move(queue_.front());
    queue_.pop_front();
    --waiting_;
    lock.unlock();
    work(scratch);
    work = nullptr; // what it holds goes before the thread waits again
    lock.lock();
    ++waiting_;
  }
}

} // namespace zt::unzip
