#pragma once
// What an extraction thread keeps from one job to the next: its decompressors
// and their buffers, each bounded whatever size a member declares. Mapping a buffer takes the address space's lock for
// writing, and every other worker's page fault then waits for it; kept
// mapped, a launch maps nothing new. Their pages go back at the end of each
// job, so an idle program holds none of them.
#include "components/unzip/StreamInflate.h"
#include "components/unzip/WholeInflate.h"
#include "platform/PageBuffer.h"

namespace zt::unzip {

struct WorkerScratch final {
  WholeInflater inflater;        // small members, and larger ones within the budget
  StreamInflater streamer;      // the others
  WholeBudget* budget = nullptr; // the pool's, for the larger members
  platform::PageBuffer buffer;  // reads for the members left to libarchive

  /// Gives the buffers' pages back; their address ranges stay for the next job.
  void DropPages() {
    inflater.DropPages();
    streamer.DropPages();
    buffer.DropPages();
  }
};

} // namespace zt::unzip
