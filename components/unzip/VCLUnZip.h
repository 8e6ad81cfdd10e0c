#pragma once
// TVCLUnZip: the zip extraction component. It unpacks every member of one zip
// archive flat into a destination folder, reporting progress and finished
// members through two signals raised on the calling (GUI) thread from within
// UnZip(). Decompression runs on worker threads; the calling thread meanwhile
// raises the events, runs the dispatch step its owner gives it (the GUI's
// dispatch of pending messages) and watches for a cancel.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "platform/ExactFiles.h"

namespace zt::unzip {
class ExtractJob;
struct FinishedMember;
class WorkerPool;
} // namespace zt::unzip

/// The component's error: a text that names the archive and, where one is
/// involved, the member.
class EVCLUnZip final : public fw::Exception {
 public:
  using fw::Exception::Exception;
};

/// What to do with a file of a member's name that already exists.
enum class TUZOverwriteMode { Prompt, Always, Never };

/// What an archive whose central directory cannot be found is taken for.
enum class TIncompleteZipMode { izAssumeMulti, izAssumeBad };

/// One archive of UnZipAll() and the folder its members go to.
struct TUnZipTarget {
  std::string zipName;
  std::string destDir;
};

class TVCLUnZip final : public QObject {
  Q_OBJECT
 public:
  explicit TVCLUnZip(QObject* parent = nullptr);
  ~TVCLUnZip() override;

  /// Loads the archive library now, if it is not loaded yet, so that the
  /// first extraction need not wait for it; callable from any thread.
  static void LoadArchiveLibrary();
  /// Whether the archive library is loaded in this process.
  static bool ArchiveLibraryLoaded();

  /// The archive to extract (a full path).
  void setZipName(const std::string& name) { zipName_ = name; }
  const std::string& ZipName() const { return zipName_; }

  /// The folder members are written into; a trailing separator is dropped.
  void setDestDir(const std::string& dir);
  const std::string& DestDir() const { return destDir_; }

  /// Always replaces existing files, Never keeps them; Prompt (the default)
  /// has no one to ask here and is refused by UnZip().
  void setOverwriteMode(TUZOverwriteMode mode) { overwriteMode_ = mode; }
  TUZOverwriteMode OverwriteMode() const { return overwriteMode_; }

  /// Extract every member. Only true is supported (there is no file list);
  /// the default is false, as the classic component has it.
  void setDoAll(bool all) { doAll_ = all; }
  bool DoAll() const { return doAll_; }

  /// izAssumeBad reads an archive without central directory by its local
  /// headers; izAssumeMulti (the default) reports it as a part of a set.
  void setIncompleteZipMode(TIncompleteZipMode mode) { incompleteMode_ = mode; }
  TIncompleteZipMode IncompleteZipMode() const { return incompleteMode_; }

  /// Off (the default and the only supported value): members are written
  /// flat under their last name component.
  void setRecreateDirs(bool recreate) { recreateDirs_ = recreate; }
  bool RecreateDirs() const { return recreateDirs_; }

  /// What dispatching pending messages is: run once each round while
  /// extracting, so that windows repaint and a cancel can be asked for.
  /// Empty (the default) runs nothing.
  using DispatchStep = std::function<void()>;
  void setDispatchStep(DispatchStep step) { dispatch_ = std::move(step); }

  /// On (the default): the dispatch step runs while extracting.
  void setDoProcessMessages(bool on) { doProcessMessages_ = on; }
  bool DoProcessMessages() const { return doProcessMessages_; }

  /// What the workers may hold at once in members too large to be always
  /// inflated whole, which are else streamed through small blocks; set
  /// before the first extraction. The default keeps a launch well within
  /// 32 MiB over the program's memory at rest.
  void setWholeMemory(std::uint64_t bytes) { wholeMemory_ = bytes; }

  /// Worker threads for decompression; 0 (the default) means one per core
  /// this process may run on.
  void setThreads(int count) { threads_ = count < 0 ? 0 : count; }
  int Threads() const { return threads_; }

  /// Extracts the archive into DestDir; returns the number of files written.
  /// Raises EVCLUnZip on any failure, and "User Aborted Operation" when a
  /// cancel was asked for before one of its dispatch steps ended.
  int UnZip();

  /// Extracts several archives as one, each into its own folder, with the
  /// settings above (ZipName and DestDir aside): the members of all of them
  /// are spread over the same workers, so that a small archive's one large
  /// member does not leave the others idle. Every archive is checked and its
  /// directory read before any member is written; members are put in place
  /// and their events raised archive by archive, each in member order, with
  /// the index a member has in its own archive. Returns the number of files
  /// written; raises EVCLUnZip as UnZip() does, naming the archive.
  int UnZipAll(const std::vector<TUnZipTarget>& archives);

  /// Starts unpacking `archives` at once on the workers, each into its own
  /// folder, ahead of the UnZip() calls that will ask for them in this order:
  /// such a call then puts in place what is ready, waits for the rest, and
  /// raises its events as any UnZip() does. Nothing of an archive is put in
  /// place before its own UnZip(). An archive that cannot be read ahead
  /// (missing, without central directory, unreadable) is left to its UnZip(),
  /// which says what is wrong; one changed meanwhile is unpacked again.
  /// With a single worker nothing is started. Drops what was started ahead
  /// before. Never raises.
  void UnZipAhead(const std::vector<TUnZipTarget>& archives);

  /// Stops what was started ahead and not asked for, and removes its files.
  void DropAhead();

  /// Releases the archive and forgets its name and destination folder.
  void ClosZip();
  /// Same as ClosZip().
  void CloseZip() { ClosZip(); }

  /// True while UnZip() runs.
  bool Busy() const { return busy_; }

  /// Asks a running extraction to stop at its next message dispatch.
  void CancelTheOperation();

 signals:
  /// Share of the extraction's bytes written so far, 0 to 100.
  void OnTotalPercentDone(QObject* sender, int percent);
  /// A member has been written whole and passed its check; `fname` is the
  /// path of the file written.
  void OnEndUnZip(QObject* sender, int fileIndex, const std::string& fname);

 private:
  void CheckSettings(const TUnZipTarget& target) const;
  /// The archives found, their directories read, and their members written.
  int Extract(const std::vector<TUnZipTarget>& targets);
  /// Sets the job's workers going and puts its members in place as they come;
  /// `parts` are the job's archives with their folders, found.
  int Drain(const std::shared_ptr<zt::unzip::ExtractJob>& job, const std::vector<TUnZipTarget>& parts);
  /// Puts the members of a started job's archives [first, end) in place as
  /// they come, raising the events; those before `first` are in place already.
  int Collect(const std::shared_ptr<zt::unzip::ExtractJob>& job, const std::vector<TUnZipTarget>& parts,
              std::size_t first, std::size_t end);
  /// The place in the job started ahead of `zip` into `dest` (both found)
  /// when it is the next one there and neither has changed since; npos
  /// otherwise. Asking out of order, or for a changed archive, drops what was
  /// started ahead.
  std::size_t TakeAhead(const std::string& zip, const std::string& dest);

  std::string zipName_;
  std::string destDir_;
  TUZOverwriteMode overwriteMode_ = TUZOverwriteMode::Prompt;
  bool doAll_ = false;
  TIncompleteZipMode incompleteMode_ = TIncompleteZipMode::izAssumeMulti;
  bool recreateDirs_ = false;
  bool doProcessMessages_ = true;
  DispatchStep dispatch_;
  int threads_ = 0;
  std::uint64_t wholeMemory_;
  bool busy_ = false;
  std::atomic<bool> cancel_{false};
  // Started at the first extraction and kept for the next ones.
  std::unique_ptr<zt::unzip::WorkerPool> pool_;

  struct Ahead {
    TUnZipTarget target;                 // both found
    zt::platform::EntryInfo zip, dest;   // as they were when started
  };
  std::shared_ptr<zt::unzip::ExtractJob> aheadJob_;
  std::vector<Ahead> ahead_;  // the job's archives, in the order UnZip() is to ask for them
  std::size_t aheadNext_ = 0; // the next one to be asked for
};

