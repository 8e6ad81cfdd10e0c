#include "components/unzip/VCLUnZip.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "components/unzip/ExtractJob.h"
#include "components/unzip/WorkerPool.h"
#include "components/unzip/ZipDirectory.h"
#include "framework/Application.h"
#include "platform/Cores.h"
#include "platform/FileNames.h"

namespace {

using zt::unzip::CentralDirectory;
using zt::unzip::DirectoryStatus;
using zt::unzip::ExtractJob;
using zt::unzip::FinishedMember;
using zt::unzip::IndexedArchive;

// How long the calling thread sleeps between its rounds of events, message
// dispatch and the cancel check while workers decompress.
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

int WorkerCount(int setting) {
  if (setting > 0) return setting;
  return zt::platform::UsableCores();
}

} // namespace

TVCLUnZip::TVCLUnZip(QObject* parent) : QObject(parent) {}

TVCLUnZip::~TVCLUnZip() = default;

void TVCLUnZip::setDestDir(const std::string& dir) {
  destDir_ = dir;
  if (destDir_.size() > 1 && destDir_.back() == '/') destDir_.pop_back();
}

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

int TVCLUnZip::UnZip() { return Extract({TUnZipTarget{zipName_, destDir_}}); }

int TVCLUnZip::UnZipAll(const std::vector<TUnZipTarget>& archives) {
  std::vector<TUnZipTarget> targets = archives;
  for (TUnZipTarget& t : targets)
    if (t.destDir.size() > 1 && t.destDir.back() == '/') t.destDir.pop_back();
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
    std::string why;
    switch (zt::unzip::ReadCentralDirectory(t.zipName, archive.dir, why)) {
      case DirectoryStatus::Unreadable:
        throw EVCLUnZip("Cannot open the zip file \"" + t.zipName + "\": " + why);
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
  if (!pool_) pool_ = std::make_unique<zt::unzip::WorkerPool>();
  job->Start(*pool_);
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
  // Each round: events for what the workers have done, one dispatch of
  // pending messages, then the cancel check.
  for (;;) {
    job->Wait(kPollInterval);
    // Workers record their error before they end, so an ended job shows it here.
    const bool ended = job->Ended();
    if (const std::string error = job->Error(); !error.empty()) throw EVCLUnZip(error);
    const std::vector<FinishedMember> finished = job->TakeFinished();
    const bool whole = job->Complete();

    const int percent = ended || whole ? 100 : job->Percent();
    if (percent > lastPercent) {
      lastPercent = percent;
      emit OnTotalPercentDone(this, percent);
    }
    for (const FinishedMember& m : finished) {
      const TUnZipTarget& part = parts[m.archive];
      const std::string target = PutInPlace(*job, m, part.zipName, part.destDir);
      if (target.empty()) continue;
      ++written;
      emit OnEndUnZip(this, m.index, target);
    }

    if (doProcessMessages_) fw::ProcessMessages();
    if (cancel_) throw EVCLUnZip(kAborted);
    if (whole) {
      abandon.whole = true;
      break;
    }
  }
  return written;
}

std::string TVCLUnZip::PutInPlace(ExtractJob& job, const FinishedMember& m, const std::string& zip,
                                  const std::string& dest) const {
  if (m.tempPath.empty()) return {}; // a folder entry or a name not to be written
  // An existing entry matching without regard to case is the one replaced.
  const std::string target = zt::platform::ResolveCase(dest + "/" + m.flatName);
  if (overwriteMode_ == TUZOverwriteMode::Never && zt::platform::EntryExists(target)) {
    job.Discard(m.tempPath);
    return {};
  }
  std::error_code ec;
  // rename() replaces an existing file or link as itself, never through it.
  std::filesystem::rename(m.tempPath, target, ec);
  if (ec)
    throw EVCLUnZip("Cannot extract \"" + m.storedName + "\" from \"" + zip + "\": cannot write \"" + target +
                    "\": " + ec.message());
  job.Claim(m.tempPath);
  return target;
}
