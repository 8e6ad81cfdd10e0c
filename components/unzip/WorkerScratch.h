#pragma once
// What an extraction thread keeps from one job to the next: its decompressors
// and their buffers, each bounded whatever size a member declares. Mapping a buffer takes the address space's lock for
// writing, and every other worker's page fault then waits for it; kept
// mapped, a launch maps nothing new. Their pages go back at the end of each
// job, so an idle program holds none of them.
#include <cstdint>

#include "components/unzip/StreamInflate.h"
#include "components/unzip/WholeInflate.h"
#include "platform/PageBuffer.h"

namespace zt::unzip {

struct WorkerScratch final {
  WholeInflater inflater;        // small members, and larger ones within the budget
  StreamInflater streamer;      // the others
  WholeBudget* budget = nullptr; // the pool's, for the larger members
  platform::PageBuffer buffer;  // reads for the members left to libarchive

  /// True when the whole inflater's buffers may hold a larger member of
  /// `packed` and `size` bytes, which the budget then holds for it. The pages
  /// and their share of the budget stay from one such member to the next,
  /// which then finds them in place rather than faulting them in, zeroed,
  /// again; what it does not need goes back. On false nothing is held.
  bool Lease(std::uint64_t packed, std::uint64_t size) {
    const std::uint64_t cost = inflater.Cost(packed, size), held = held_;
    if (!budget || !budget->Admits(cost)) {
      EndLease();
      return false;
    }
    // What the last one left past this one's sizes goes: no more than
    // `cost` is resident while this one is inflated.
    if (held > 0) inflater.DropPagesPast(packed, size);
    if (cost > held && !budget->Take(cost - held)) {
      EndLease();
      return false;
    }
    if (cost < held) {
      budget->Give(held - cost);
    }
    held_ = cost;
    return true;
  }

  /// Gives the larger members' pages back, and their share of the budget.
  void EndLease() {
    if (held_ == 0) return;
    inflater.DropPages();
    budget->Give(held_);
    held_ = 0;
  }

  /// Gives the buffers' pages back; their address ranges stay for the next job.
  void DropPages() {
    EndLease();
    inflater.DropPages();
    streamer.DropPages();
    buffer.DropPages();
  }

 private:
  // What the budget holds for the larger member leased for: what the
  // buffers may hold resident.
  std::uint64_t held_ = 0;
};

} // namespace zt::unzip
