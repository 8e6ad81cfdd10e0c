#pragma once
// A DAT read off the GUI thread: a MAME list of 250 MB takes a good part of
// a second, in which the window goes on answering.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "library/ArchiveIndex.h"
#include "library/GameLibrary.h"

namespace zt::library {

/// Reads a DAT on a worker thread (or takes what was kept of it while it and
/// the list are unchanged, see DatKeptCopy.h) and builds there the library
/// of the list's archives with what the gamelist.xml said already. Its going stops the
/// read and waits for the worker, which stops at the next element it reads.
class DatReadInBackground final {
 public:
  /// Runs on the worker with the library, unless the read was stopped first.
  using Done = std::function<void(GameLibrary&&)>;

  /// Starts reading `dat` for `archives` (the list's names in its order,
  /// `present` their index, made on the worker when empty); `base` is the
  /// gamelist.xml's part.
  DatReadInBackground(std::string dat, std::vector<std::string> archives, ArchiveIndex present, Metadata base,
                      Done done);
  DatReadInBackground(const DatReadInBackground&) = delete;
  DatReadInBackground& operator=(const DatReadInBackground&) = delete;

  /// Asks the read to stop; `done` is not called once the worker has seen it.
  void Stop() { worker_.request_stop(); }
  /// True once the worker is done: `done` has returned, or was left out.
  bool Finished() const { return finished_; }

 private:
  std::atomic<bool> finished_{false};
  std::jthread worker_;  // stopped and joined when it goes, before the flag
};

} // namespace zt::library
