#include "components/unzip/VCLUnZip.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "components/unzip/ArchiveLib.h"
#include "components/unzip/ExtractJob.h"
#include "components/unzip/WorkerPool.h"
#include "components/unzip/ZipDirectory.h"
#include "platform/Cores.h"
#include "platform/FileNames.h"

namespace {

using zt::unzip::CentralDirectory;
using zt::unzip::DirectoryStatus;
using zt::unzip::ExtractJob;
using zt::unzip::FinishedMember;
using zt::unzip::IndexedArchive;

// How long the calling thread sleeps between its rounds of events, the
// dispatch step and the cancel check while workers decompress.
constexpr std::chrono::milliseconds kPollInterval{10};

const char* const kAborted = "User Aborted Operation";

// Clears the busy flag however UnZip() ends.
class BusyScope final {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

// A destination folder as the component keeps it: one trailing separator dropped.
std::string WithoutTrailingSlash(std::string dir) {
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

int WorkerCount(int setting) {
  if (setting > 0) return setting;
  return zt::platform::UsableCores();
}

} // namespace

TVCLUnZip::TVCLUnZip(QObject* parent) : QObject(parent), wholeMemory_(zt::unzip::kWholeBudget) {}

TVCLUnZip::~TVCLUnZip() { DropAhead(); }

void TVCLUnZip::LoadArchiveLibrary() {
  zt::unzip::ArchiveLibrary();
}

bool TVCLUnZip::ArchiveLibraryLoaded() {
  return zt::unzip::ArchiveLibraryInProcess();
}

void TVCLUnZip::setDestDir(const std::string& dir) { destDir_ = WithoutTrailingSlash(dir); }

void TVCLUnZip::ClosZip() {
  zipName_.clear();
  destDir_.clear();
}

void TVCLUnZip::CancelTheOperation() {
  if (busy_) cancel_ = true;
}

void TVCLUnZip::CheckSettings(const TUnZipTarget& target) const {
  const std::string what = "Cannot extract \"" + target.zipName + "\": ";
  if (target.zipName.empty()) throw EVCLUnZip("Cannot extract: no zip file name is set");
  if (target.destDir.empty()) throw EVCLUnZip(what + "no destination folder is set");
  if (overwriteMode_ == TUZOverwriteMode::Prompt)
    throw EVCLUnZip(what + "OverwriteMode Prompt is not supported (there is no one to ask)");
  if (!doAll_) throw EVCLUnZip(what + "only DoAll extraction is supported");
  if (recreateDirs_) throw EVCLUnZip(what + "RecreateDirs is not supported");
}

int TVCLUnZip::UnZip() {
  if (aheadJob_ && !busy_) {
    CheckSettings(TUnZipTarget{zipName_, destDir_});
    const std::size_t k = TakeAhead(zt::platform::ResolveCase(zipName_), zt::platform::ResolveCase(destDir_));
    if (k != std::string::npos) {
      const std::shared_ptr<ExtractJob> job = aheadJob_;
      std::vector<TUnZipTarget> parts;
      for (const Ahead& a : ahead_) parts.push_back(a.target);
      BusyScope busy(busy_);
      cancel_ = false;
      int written = 0;
      try {
        written = Collect(job, parts, k, k + 1);
      } catch (...) {
        DropAhead();
        throw;
      }
      if (k + 1 == parts.size()) {
        // Every archive is in place; the workers leave on their own.
        aheadJob_.reset();
        ahead_.clear();
        aheadNext_ = 0;
      }
      return written;
    }
  }
  return Extract({TUnZipTarget{zipName_, destDir_}});
}

void TVCLUnZip::UnZipAhead(const std::vector<TUnZipTarget>& archives) {
  DropAhead();
  // One worker has nothing to run beside anything else; taking the largest
  // members first, it would only hold each archive's progress back until
  // the whole job is done.
  if (busy_ || WorkerCount(threads_) < 2) return;
  std::vector<IndexedArchive> indexed;
  std::vector<Ahead> parts;
  for (const TUnZipTarget& t : archives) {
    const std::string dest = WithoutTrailingSlash(t.destDir);
    if (t.zipName.empty() || dest.empty()) continue;
    Ahead a{TUnZipTarget{zt::platform::ResolveCase(t.zipName), zt::platform::ResolveCase(dest)}, {}, {}};
    // Looked at before the directory is read: a file replaced meanwhile
    // then shows as changed.
    a.zip = zt::platform::ExactEntry(a.target.zipName);
    a.dest = zt::platform::ExactEntry(a.target.destDir);
    if (!a.zip.isFile || !a.dest.isDir) continue;
    IndexedArchive archive{a.target.zipName, a.target.destDir, {}};
    // One that cannot be read ahead is read, and its error told, at its own step.
    if (zt::unzip::ReadCentralDirectory(a.target.zipName, archive.dir) != DirectoryStatus::Found) continue;
    indexed.push_back(std::move(archive));
    parts.push_back(std::move(a));
  }
  if (indexed.empty()) return;
  try {
    if (!pool_) pool_ = std::make_unique<zt::unzip::WorkerPool>(wholeMemory_);
    auto job = std::make_shared<ExtractJob>(indexed, WorkerCount(threads_));
    job->Start(*pool_);
    aheadJob_ = std::move(job);
    ahead_ = std::move(parts);
  } catch (const std::exception&) {
    // No thread to be had now: each UnZip() does its own, or says why not.
  }
}

void TVCLUnZip::DropAhead() {
  if (aheadJob_) aheadJob_->Abandon();
  aheadJob_.reset();
  ahead_.clear();
  aheadNext_ = 0;
}

std::size_t TVCLUnZip::TakeAhead(const std::string& zip, const std::string& dest) {
  for (std::size_t i = aheadNext_; i < ahead_.size(); ++i) {
    const Ahead& a = ahead_[i];
    if (a.target.zipName != zip || a.target.destDir != dest) continue;
    // The folder is the same one (its times move as files go in); the
    // archive is the same file, untouched.
    const zt::platform::EntryInfo zipNow = zt::platform::ExactEntry(zip);
    const zt::platform::EntryInfo destNow = zt::platform::ExactEntry(dest);
    const bool sameZip = zipNow.isFile && zipNow.device == a.zip.device && zipNow.inode == a.zip.inode &&
                         zipNow.size == a.zip.size && zipNow.modifiedNs == a.zip.modifiedNs &&
                         zipNow.changedNs == a.zip.changedNs;
    const bool sameDest = destNow.isDir && destNow.device == a.dest.device && destNow.inode == a.dest.inode;
    if (i != aheadNext_ || !sameZip || !sameDest) {
      DropAhead();
      return std::string::npos;
    }
    ++aheadNext_;
    return i;
  }
  return std::string::npos;
}

int TVCLUnZip::UnZipAll(const std::vector<TUnZipTarget>& archives) {
  std::vector<TUnZipTarget> targets = archives;
  for (TUnZipTarget& t : targets) t.destDir = WithoutTrailingSlash(t.destDir);
  return Extract(targets);
}

int TVCLUnZip::Extract(const std::vector<TUnZipTarget>& targets) {
  if (busy_)
    throw EVCLUnZip("Cannot extract \"" + (targets.empty() ? std::string() : targets.front().zipName) +
                    "\": an extraction is already running");
  for (const TUnZipTarget& t : targets) CheckSettings(t);
  BusyScope busy(busy_);
  cancel_ = false;

  // Names follow the Windows file system's rules: found without regard to case.
  std::vector<TUnZipTarget> found;
  for (const TUnZipTarget& t : targets) {
    const std::string zip = zt::platform::ResolveCase(t.zipName);
    const std::string dest = zt::platform::ResolveCase(t.destDir);
    if (!zt::platform::FileExists(zip))
      throw EVCLUnZip("Cannot open the zip file \"" + t.zipName + "\": no such file");
    if (!zt::platform::DirExists(dest))
      throw EVCLUnZip("Cannot extract \"" + zip + "\": the destination folder \"" + t.destDir + "\" does not exist");
    found.push_back(TUnZipTarget{zip, dest});
  }

  std::vector<IndexedArchive> indexed;
  std::vector<bool> byLocalHeaders;
  for (const TUnZipTarget& t : found) {
    IndexedArchive& archive = indexed.emplace_back(IndexedArchive{t.zipName, t.destDir, {}});
    zt::platform::Error error;
    switch (zt::unzip::ReadCentralDirectory(t.zipName, archive.dir, &error)) {
      case DirectoryStatus::Unreadable:
        throw EVCLUnZip(error.message);
      case DirectoryStatus::Missing:
        if (incompleteMode_ == TIncompleteZipMode::izAssumeMulti)
          throw EVCLUnZip("Cannot extract \"" + t.zipName +
                          "\": its central directory is missing; it may be one part of a multi-part archive");
        byLocalHeaders.push_back(true);
        break;
      case DirectoryStatus::Found:
        byLocalHeaders.push_back(false);
        break;
    }
  }
  const int threads = WorkerCount(threads_);
  if (std::find(byLocalHeaders.begin(), byLocalHeaders.end(), true) == byLocalHeaders.end())
    return Drain(std::make_shared<ExtractJob>(indexed, threads), found);
  // One read by its local headers goes through one worker in order: each archive in turn.
  int written = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::vector<TUnZipTarget> one{found[i]};
    written += Drain(byLocalHeaders[i] ? std::make_shared<ExtractJob>(found[i].zipName, found[i].destDir)
                                       : std::make_shared<ExtractJob>(std::vector<IndexedArchive>{indexed[i]}, threads),
                     one);
  }
  return written;
}

int TVCLUnZip::Drain(const std::shared_ptr<ExtractJob>& job, const std::vector<TUnZipTarget>& parts) {
  if (!pool_) pool_ = std::make_unique<zt::unzip::WorkerPool>(wholeMemory_);
  job->Start(*pool_);
  return Collect(job, parts, 0, parts.size());
}

int TVCLUnZip::Collect(const std::shared_ptr<ExtractJob>& job, const std::vector<TUnZipTarget>& parts,
                       std::size_t first, std::size_t end) {
  // An extraction that does not end whole leaves nothing running behind it.
  class AbandonUnlessWhole final {
   public:
    explicit AbandonUnlessWhole(ExtractJob& job) : job_(job) {}
    ~AbandonUnlessWhole() {
      if (!whole) job_.Abandon();
    }
    AbandonUnlessWhole(const AbandonUnlessWhole&) = delete;
    AbandonUnlessWhole& operator=(const AbandonUnlessWhole&) = delete;
    bool whole = false;

   private:
    ExtractJob& job_;
  } abandon(*job);
  int written = 0;
  int lastPercent = -1;
  // Each destination folder listed once: the case of every name is resolved
  // against it, and what is put in place is added to it. Members the launch
  // replaces whatever stands there go in place as their workers finish them.
  job->Open(first, end, overwriteMode_ == TUZOverwriteMode::Always);
  // Each round: events for what the workers have done, one dispatch of
  // pending messages, then the cancel check.
  for (;;) {
    job->Wait(kPollInterval);
    // Workers record their error before they end, so an ended job shows it here.
    // Read first: whatever the workers did before they ended is taken below.
    const bool allEnded = job->Ended();
    // Of a job's last archives, an ended job is a finished one.
    const bool ended = end >= job->Archives() && allEnded;
    if (const std::string error = job->Error(end); !error.empty()) throw EVCLUnZip(error);
    const std::vector<FinishedMember> finished = job->TakeFinished(end);
    const bool whole = job->Complete(end);
    // Every worker gone and members still missing: never wait for them.
    if (allEnded && !whole && !parts.empty())
      throw EVCLUnZip("Cannot extract \"" + parts[std::min(first, parts.size() - 1)].zipName +
                      "\": the extraction stopped before its end");

    const int percent = ended || whole ? 100 : job->Percent(first, end);
    if (percent > lastPercent) {
      lastPercent = percent;
      emit OnTotalPercentDone(this, percent);
    }
    for (const FinishedMember& m : finished) {
      std::string target = m.placed;
      if (target.empty()) {
        if (m.tempPath.empty()) continue;  // a folder entry or a name not to be written
        std::string why;
        if (!job->Place(m, overwriteMode_ == TUZOverwriteMode::Never, target, why))
          throw EVCLUnZip("Cannot extract \"" + m.storedName + "\" from \"" + parts[m.archive].zipName +
                          "\": cannot write \"" + target + "\": " + why);
        if (target.empty()) continue;  // kept what was there
      }
      ++written;
      emit OnEndUnZip(this, m.index, target);
    }

    if (doProcessMessages_ && dispatch_) dispatch_();
    if (cancel_) throw EVCLUnZip(kAborted);
    if (whole) {
      abandon.whole = true;
      break;
    }
  }
  return written;
}
