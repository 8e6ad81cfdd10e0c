#pragma once
// The worker side of an extraction: threads that decompress members (small
// ones whole with libdeflate, larger ones streamed through ISA-L's inflate,
// the odd ones through libarchive) into temporary files in the destination
// folder, and the state
// the calling thread polls to raise events in member order. Members of an
// archive with a central directory are spread over the workers, each with its
// own file handle; an archive read by its local headers goes through one
// worker in order. Several archives in one job keep their own errors and
// progress: a damaged one stops only its own members, and the calling thread
// may take the archives one at a time.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "components/unzip/WholeInflate.h"
#include "components/unzip/ZipDirectory.h"

namespace zt::platform {
class CaseIndex;
class TempFile;
}

namespace zt::unzip {

class WorkerPool;
struct WorkerScratch;

/// An archive with a central directory, and the folder its members go to.
struct IndexedArchive {
  std::string zipPath;
  std::string destDir;
  CentralDirectory dir;
};

/// One member, as handed to the calling thread in archive and member order.
struct FinishedMember {
  std::size_t archive = 0;  // which archive of the job
  int index = 0;            // position of the member in its archive
  std::string storedName;   // name as stored
  std::string flatName;     // name to write under (empty: nothing written)
  std::string tempPath;     // the member's bytes, whole and checked
  std::string placed;       // where its worker put it in place already (tempPath then empty)
};

// Made with std::make_shared: each worker holds the job while it runs, so
// that a finished extraction need not wait for its workers' last steps
// (giving back their buffers).
class ExtractJob final : public std::enable_shared_from_this<ExtractJob> {
 public:
  /// Archives with a central directory: the members of all of them spread
  /// over the same workers.
  ExtractJob(const std::vector<IndexedArchive>& archives, int threads);
  /// An archive read by its local headers.
  ExtractJob(std::string zipPath, std::string destDir);
  /// Removes every temporary file not claimed.
  ~ExtractJob();
  ExtractJob(const ExtractJob&) = delete;
  ExtractJob& operator=(const ExtractJob&) = delete;

  /// Sets the workers going on threads of `pool`.
  void Start(WorkerPool& pool);

  /// Stops the workers, waits until they have left, and removes every
  /// temporary file not claimed: for an extraction that does not end whole.
  void Abandon();

  /// Sleeps until a member is finished, a worker fails or ends, or `timeout`.
  void Wait(std::chrono::milliseconds timeout);

  /// Progress so far of archives [first, end), 0 to 100.
  int Percent(std::size_t first, std::size_t end) const;

  /// The members of archives before `end` finished since the last call, in
  /// archive and member order without gaps.
  std::vector<FinishedMember> TakeFinished(std::size_t end);

  /// True when every worker has ended (or none was needed).
  bool Ended();

  /// True when every member of the archives before `end` is taken without
  /// error and no worker has one of them left to write (the workers may be
  /// on their way out, or on later archives).
  bool Complete(std::size_t end);

  /// The error of the first archive before `end` that has one (a text naming
  /// the archive and member), or empty.
  std::string Error(std::size_t end);

  /// The number of archives in the job.
  std::size_t Archives() const { return parts_.size(); }

  /// Opens archives [first, end) for their members to be put in place, each
  /// of their destination folders listed once. With `byWorkers`, a member
  /// whose name no other member of the job shares in its folder (without
  /// regard to case) and no entry of the folder has is put in place by its
  /// worker as soon as it is written; the others wait for Place(), in order.
  /// What was put in place but never taken goes when the job is abandoned.
  void Open(std::size_t first, std::size_t end, bool byWorkers);

  /// Puts a finished member of an open archive in place: renamed over the
  /// entry of its name in its folder in any case (or its own name), which
  /// is then dropped instead when `keepExisting`. `target` is the path, or
  /// empty when dropped; false with `why` when the rename failed.
  bool Place(const FinishedMember& member, bool keepExisting, std::string& target, std::string& why);

  /// The temporary file has been renamed to its real name.
  void Claim(const std::string& tempPath);


  /// The temporary file is not wanted: removed.
  void Discard(const std::string& tempPath);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using File = std::unique_ptr<std::FILE, FileCloser>;
  struct Part {
    std::string zipPath;
    std::string destDir;
    std::size_t endSlot = 0;  // one past its last slot
    std::uint64_t total = 0;  // progress denominator
    std::string error;        // guarded by mutex_
    bool open = false;        // its members may be put in place (mutex_)
    bool byWorkers = false;   // and its workers put the unshared ones there (mutex_)
    std::shared_ptr<platform::CaseIndex> names; // its folder's entries (mutex_)
  };
  struct Task {
    std::size_t slot = 0;    // in slots_
    std::size_t archive = 0; // in parts_
    int index = 0;
    std::string storedName;
    std::string flatName;
    std::uint64_t offset = 0; // local header
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    unsigned mode = 0;
    bool shared = false;      // another member of the job has its name in its folder
  };
  enum class SlotState { Pending, Ready };
  struct Slot {
    SlotState state = SlotState::Pending;
    FinishedMember member;
  };

  void RunWorker(WorkerScratch& scratch);
  void RunIndexed(WorkerScratch& scratch);
  void RunSequential(WorkerScratch& scratch);
  bool ExtractIndexed(std::FILE* archive, WorkerScratch& scratch, const Task& task);
  /// The worker's handle on a task's archive, opened at its first member; null on failure.
  std::FILE* ArchiveFile(std::vector<File>& files, const Task& task);
  bool StoreMember(const Task& task, platform::TempFile& out);
  /// Removes the temporary files not claimed and the members put in place
  /// but never taken; the workers have left (mutex_ held or no one else left).
  void RemoveUnannounced();
  /// Renames `tempPath` to `flatName`'s entry in the archive's folder.
  bool Rename(std::size_t archive, const std::string& flatName, const std::string& tempPath, bool keepExisting,
              std::string& target, std::string& why);
  void Publish(std::size_t slot, FinishedMember member);
  /// Records the archive's first error; its members left are not started.
  void Fail(std::size_t archive, const std::string& message);
  /// True when the archive has an error: its members need not be written.
  bool Failed(std::size_t archive);
  std::string MemberError(std::size_t archive, const std::string& member, const std::string& why) const;
  /// The archives' names, quoted, for an error of no one member.
  std::string ArchiveNames() const;
  void AddProgress(std::size_t archive, std::uint64_t bytes);

  std::vector<Part> parts_;
  const bool sequential_;
  int threadCount_ = 1;
  std::vector<Task> tasks_;            // indexed mode: members to write
  std::vector<std::size_t> order_;     // task numbers, largest member first
  std::atomic<std::size_t> nextTask_{0};
  std::unique_ptr<std::atomic<std::uint64_t>[]> done_; // progress, one per archive
  std::atomic<bool> stop_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;            // one per member, in archive and member order
  std::size_t nextTaken_ = 0;
  int running_ = 0;
  std::set<std::string> temps_;        // created and not yet claimed
  bool news_ = false;
};

} // namespace zt::unzip
