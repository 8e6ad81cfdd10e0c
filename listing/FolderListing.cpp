/*
 * Lists a folder's matching files in order, by a direct read, from a listing kept on disk, or from
 * a read started earlier on another thread. The read-ahead lives in one mutex-guarded slot:
 * starting one puts a future there, waiters copy that future and wait without the lock, and taking
 * it empties the slot. ListFolder tries the slot first and reads the folder itself when nothing
 * there matches, so one read-ahead serves at most one list.
 */
#include "listing/FolderListing.h"

#include <chrono>
#include <future>
#include <mutex>
#include <utility>
#include <vector>
#include "listing/NaturalOrder.h"
#include "listing/SortedNames.h"
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/ListingCache.h"

namespace zt::listing {
namespace {

std::vector<std::string> SplitMasks(const std::string& masks) {
  std::vector<std::string> each;
  size_t start = 0;
  // The end position itself is let through, so "a;" looks once more at an empty piece, which is
  // dropped like the middle one of "a;;b"; an empty string gives no masks.
  while (start <= masks.size()) {
    const size_t end = masks.find(';', start);
    std::string one = masks.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!one.empty()) each.push_back(std::move(one));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return each;
}

std::vector<std::string> ReadSortedNames(const std::string& dir, const std::string& masks, bool* lookedAt) {
  SortedNames names;
  platform::VisitPlainFileNames(dir, SplitMasks(masks), [&names](std::string_view name) { names.Add(name); },
                                lookedAt);
  return names.Take();
}

// The one listing read ahead, taken by the first read of any list; the
// mutex guards the slot, which another thread may wait on.
struct ReadAheadSlot {
  std::string dir, masks;
  std::shared_future<std::optional<NameList>> names;
};

std::mutex& SlotMutex() {
  static std::mutex mutex;
  return mutex;
}

ReadAheadSlot& Slot() {
  static ReadAheadSlot slot;
  return slot;
}

} // namespace

std::string NormalFolder(const std::string& dir) {
  std::string path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return platform::ResolveCase(path);
}

NameList ReadFolder(const std::string& dir, const std::string& masks, bool* lookedAt) {
  return NameList(ReadSortedNames(dir, masks, lookedAt));
}

NameList ReadFolderNatural(const std::string& dir, const std::string& masks) {
  std::vector<std::string> names;
  platform::VisitPlainFileNames(dir, SplitMasks(masks), [&names](std::string_view name) { names.emplace_back(name); },
                                nullptr);
  return NameList(NaturalSorted(std::move(names)));
}

std::optional<NameList> ReadKeptOrFresh(const std::string& dir, const std::string& masks,
                                        const std::string& keptIn) {
  // Taken before the folder is read, so that a change made during the read comes after this entry
  // and the names are not stored under a state newer than themselves.
  const platform::EntryInfo before = platform::OpenedFolderEntry(dir);
  if (!before.isDir) return std::nullopt;
  // Kept names go straight into the list, with no string of their own each.
  NameList keptNames;
  const auto take = [&keptNames](std::string_view names, std::size_t count) {
    // The byte that ends each name does not go into the list: 3 names in 20 bytes need room for
    // 17.
    keptNames.Reserve(count, names.size() - count);
    platform::ForEachEndedName(names, [&keptNames](std::string_view name) { keptNames.Add(name); });
  };
  if (platform::LoadListing(keptIn, dir, masks, before, take)) return keptNames;
  const std::int64_t readAt = platform::WallClockNs();
  bool lookedAt = false;
  std::vector<std::string> names = ReadSortedNames(dir, masks, &lookedAt);
  // A listing that cannot be kept only costs the next start a read.
  if (!lookedAt) platform::StoreListing(keptIn, dir, masks, before, readAt, names);
  return NameList(names);
}

void StartReadAhead(const std::string& dir, const std::string& masks) {
  ReadAheadSlot next;
  next.dir = NormalFolder(dir);
  next.masks = masks;
  next.names = std::async(std::launch::async, ReadKeptOrFresh, next.dir, masks, platform::ListingCacheFile()).share();
  ReadAheadSlot last;
  {
    const std::lock_guard<std::mutex> lock(SlotMutex());
    last = std::exchange(Slot(), std::move(next));
  }
  // Waited for only after the lock is released, so other threads can still reach the slot, which
  // already holds the new read.
  if (last.names.valid()) last.names.wait();
}

bool ReadAheadDoneWithin(std::chrono::milliseconds wait) {
  std::shared_future<std::optional<NameList>> names;
  {
    const std::lock_guard<std::mutex> lock(SlotMutex());
    names = Slot().names;
  }
  // The read was launched with std::launch::async, so its future is never deferred and turns ready
  // by itself.
  return !names.valid() || names.wait_for(wait) == std::future_status::ready;
}

void WaitForReadAhead() {
  std::shared_future<std::optional<NameList>> names;
  {
    const std::lock_guard<std::mutex> lock(SlotMutex());
    names = Slot().names;
  }
  if (names.valid()) names.wait();
}

std::optional<NameList> TakeReadAhead(const std::string& dir, const std::string& masks) {
  ReadAheadSlot slot;
  {
    const std::lock_guard<std::mutex> lock(SlotMutex());
    slot = std::exchange(Slot(), ReadAheadSlot{});
  }
  if (!slot.names.valid()) return std::nullopt;
  // Both strings must match exactly: the slot holds the folder as NormalFolder gives it, and
  // "*.a;*.b" does not answer for "*.b;*.a".
  if (slot.dir != dir || slot.masks != masks) {
    // The slot is already empty, so this listing is lost; its thread is finished before the caller
    // starts a read of its own.
    slot.names.wait();
    return std::nullopt;
  }
  // A waiter (WaitForReadAhead) only waits and never reads the names, so
  // they are moved out rather than copied.
  return std::move(const_cast<std::optional<NameList>&>(slot.names.get()));
}

NameList ListFolder(const std::string& dir, const std::string& masks) {
  if (std::optional<NameList> ahead = TakeReadAhead(dir, masks)) return std::move(*ahead);
  return ReadFolder(dir, masks);
}

} // namespace zt::listing
