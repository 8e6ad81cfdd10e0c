#include "components/unzip/ExtractJob.h"


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "components/unzip/ArchiveLib.h"
#include "components/unzip/Crc32.h"
#include "components/unzip/MemberNames.h"
#include "components/unzip/WorkerPool.h"
#include "components/unzip/WorkerScratch.h"
#include "platform/AsciiCase.h"
#include "platform/CaseIndex.h"
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/PosixFiles.h"

namespace zt::unzip {
namespace {

constexpr std::size_t kReadBlock = 512 * 1024;
constexpr std::size_t kWriteBlock = 1024 * 1024;
constexpr std::uint16_t kFlagEncrypted = 1;
// Temporary files are ".zt-unzip.XXXXXXXX" in the destination folder.
constexpr const char* kTempBase = "zt-unzip";

using zt::platform::TempFile;

std::string ErrnoText() { return std::strerror(errno); }

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

struct ArchiveFree {
  void operator()(struct archive* a) const { ArchiveLibrary().read_free(a); }
};
using Archive = std::unique_ptr<struct archive, ArchiveFree>;

// An empty end of central directory record. libarchive's reader by local
// headers wants one after the last member (it reads ahead for it, and treats
// a file that just stops as truncated); an archive whose directory is cut off
// gets this one in its place.
constexpr unsigned char kEndRecord[22] = {'P', 'K', 5, 6};

// The bytes libarchive reads: the archive file from wherever it stands.
struct Source {
  std::FILE* file = nullptr;
  char* buffer = nullptr;
  std::size_t size = 0;
  bool supplyEnd = false; // add kEndRecord once the file ends
  std::uint64_t consumed = 0;
};

la_ssize_t ReadBlock(struct archive* a, void* data, const void** block) {
  auto* src = static_cast<Source*>(data);
  const std::size_t n = std::fread(src->buffer, 1, src->size, src->file);
  if (n == 0 && std::ferror(src->file)) {
    ArchiveLibrary().set_error(a, errno, "%s", std::strerror(errno));
    return -1;
  }
  if (n == 0 && src->supplyEnd && src->consumed > 0) {
    src->supplyEnd = false;
    *block = kEndRecord;
    return la_ssize_t(sizeof kEndRecord);
  }
  *block = src->buffer;
  src->consumed += n;
  return la_ssize_t(n);
}

// A zip reader that finds members by their local headers, over `src`. With
// `ownCrc` set, it leaves the CRC check to the caller when it can; `ownCrc`
// tells afterwards whether it does.
Archive OpenLocalReader(Source& src, bool& ownCrc, std::string& why) {
  const ArchiveLib& lib = ArchiveLibrary();
  if (!lib.error.empty()) {
    why = lib.error;
    return nullptr;
  }
  Archive a(lib.read_new());
  if (!a) {
    why = "out of memory";
    return nullptr;
  }
  lib.support_format_zip_streamable(a.get());
  if (ownCrc) ownCrc = lib.set_format_option(a.get(), "zip", "ignorecrc32", "1") == ARCHIVE_OK;
  if (lib.read_open(a.get(), &src, nullptr, ReadBlock, nullptr) != ARCHIVE_OK) {
    const char* text = lib.error_string(a.get());
    why = text ? text : "not a zip file";
    return nullptr;
  }
  return a;
}

std::string ArchiveError(struct archive* a, const char* fallback) {
  const char* text = ArchiveLibrary().error_string(a);
  return text && *text ? text : fallback;
}

bool EndsWithSeparator(const std::string& name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

} // namespace

ExtractJob::ExtractJob(const std::vector<IndexedArchive>& archives, int threads) : sequential_(false) {
  for (std::size_t a = 0; a < archives.size(); ++a) {
    const IndexedArchive& archive = archives[a];
    Part& part = parts_.emplace_back();
    part.zipPath = archive.zipPath;
    part.destDir = archive.destDir;
    for (std::size_t i = 0; i < archive.dir.entries.size(); ++i) {
      const CentralEntry& e = archive.dir.entries[i];
      const std::size_t slotNumber = slots_.size();
      Slot& slot = slots_.emplace_back();
      slot.member.archive = a;
      slot.member.index = int(i);
      slot.member.storedName = e.name;
      const std::string flat = IsFolderEntry(e) ? std::string() : FlatName(e.name);
      if (flat.empty()) {
        slot.state = SlotState::Ready; // nothing to write
        continue;
      }
      slot.member.flatName = flat;
      tasks_.push_back(Task{slotNumber, a, int(i), e.name, flat, e.localOffset, e.compressedSize, e.size, e.flags,
                            e.method, e.crc32, FileMode(e)});
      part.total += e.size;
    }
    part.endSlot = slots_.size();
  }
  done_ = std::make_unique<std::atomic<std::uint64_t>[]>(parts_.size());
  // Members that end up under one name (in one folder, without regard to
  // case) are put in place one after the other, in order: the last one wins.
  std::map<std::pair<std::string, std::string>, int> names;
  for (const Task& t : tasks_) ++names[{parts_[t.archive].destDir, zt::platform::LowerAscii(t.flatName)}];
  for (Task& t : tasks_) t.shared = names[{parts_[t.archive].destDir, zt::platform::LowerAscii(t.flatName)}] > 1;
  // Largest members first: the longest jobs start early and the small ones
  // fill the gaps at the end.
  order_.resize(tasks_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(),
                   [this](std::size_t a, std::size_t b) { return tasks_[a].size > tasks_[b].size; });
  threadCount_ = int(std::min<std::size_t>(std::max(threads, 1), tasks_.size()));
}

ExtractJob::ExtractJob(std::string zipPath, std::string destDir) : sequential_(true) {
  Part& part = parts_.emplace_back();
  part.zipPath = std::move(zipPath);
  part.destDir = std::move(destDir);
  std::error_code ec;
  const auto size = std::filesystem::file_size(part.zipPath, ec);
  part.total = ec ? 0 : std::uint64_t(size);
  done_ = std::make_unique<std::atomic<std::uint64_t>[]>(1);
}

ExtractJob::~ExtractJob() {
  // Every worker has left: each holds the job while it runs.
  RemoveUnannounced();
}

void ExtractJob::RemoveUnannounced() {
  for (const std::string& path : temps_) RemoveFile(path);
  temps_.clear();
  // Put in place by their workers, never handed to the calling thread.
  for (std::size_t s = nextTaken_; s < slots_.size(); ++s)
    if (!slots_[s].member.placed.empty()) RemoveFile(slots_[s].member.placed);
}

void ExtractJob::Abandon() {
  stop_ = true;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return running_ == 0; });
  RemoveUnannounced();
}

void ExtractJob::Start(WorkerPool& pool) {
  const int count = sequential_ ? 1 : threadCount_;
  if (count == 0) {
    std::lock_guard lock(mutex_);
    news_ = true; // nothing to wait for
  }
  for (int i = 0; i < count; ++i) {
    {
      std::lock_guard lock(mutex_);
      ++running_;
    }
    try {
      pool.Submit([self = shared_from_this()](WorkerScratch& scratch) { self->RunWorker(scratch); });
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        --running_;
      }
      Abandon();
      throw;
    }
  }
}

void ExtractJob::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // A member finished while the caller was on an earlier archive woke no one,
  // yet it is there to be taken.
  changed_.wait_for(lock, timeout, [this] {
    return news_ || (nextTaken_ < slots_.size() && slots_[nextTaken_].state == SlotState::Ready);
  });
  news_ = false;
}

int ExtractJob::Percent(std::size_t first, std::size_t end) const {
  std::uint64_t total = 0, done = 0;
  for (std::size_t a = first; a < std::min(end, parts_.size()); ++a) {
    total += parts_[a].total;
    done += std::min(done_[a].load(std::memory_order_relaxed), parts_[a].total);
  }
  if (total == 0) return 0;
  // done * 100 without overflow for any realistic archive size.
  return int((done / total) * 100 + (done % total) * 100 / total);
}

std::vector<FinishedMember> ExtractJob::TakeFinished(std::size_t end) {
  std::lock_guard lock(mutex_);
  // Read by local headers, the one archive's slots come as it is read.
  const std::size_t last = sequential_ || end >= parts_.size() ? slots_.size() : parts_[end - 1].endSlot;
  std::vector<FinishedMember> out;
  while (nextTaken_ < std::min(last, slots_.size()) && slots_[nextTaken_].state == SlotState::Ready) {
    out.push_back(std::move(slots_[nextTaken_].member));
    ++nextTaken_;
  }
  return out;
}

bool ExtractJob::Ended() {
  std::lock_guard lock(mutex_);
  return running_ == 0;
}

bool ExtractJob::Complete(std::size_t end) {
  std::lock_guard lock(mutex_);
  end = std::min(end, parts_.size());
  for (std::size_t a = 0; a < end; ++a)
    if (!parts_[a].error.empty()) return false;
  // With a directory every member has its slot from the start, so the workers
  // have nothing left to do but leave; read by local headers, members are
  // known only once the one worker has read to the end.
  if (sequential_) return running_ == 0 && nextTaken_ == slots_.size();
  return nextTaken_ >= (end == 0 ? 0 : parts_[end - 1].endSlot);
}

std::string ExtractJob::Error(std::size_t end) {
  std::lock_guard lock(mutex_);
  for (std::size_t a = 0; a < std::min(end, parts_.size()); ++a)
    if (!parts_[a].error.empty()) return parts_[a].error;
  return {};
}

void ExtractJob::Open(std::size_t first, std::size_t end, bool byWorkers) {
  end = std::min(end, parts_.size());
  std::map<std::string, std::shared_ptr<zt::platform::CaseIndex>> listed;
  for (std::size_t a = first; a < end; ++a) {
    auto& names = listed[parts_[a].destDir];
    if (!names) names = std::make_shared<zt::platform::CaseIndex>(parts_[a].destDir);
  }
  std::lock_guard lock(mutex_);
  for (std::size_t a = first; a < end; ++a) {
    parts_[a].names = listed[parts_[a].destDir];
    parts_[a].byWorkers = byWorkers;
    parts_[a].open = true;
  }
}

bool ExtractJob::Rename(std::size_t archive, const std::string& flatName, const std::string& tempPath,
                        bool keepExisting, std::string& target, std::string& why) {
  const std::string& dest = parts_[archive].destDir;
  std::shared_ptr<zt::platform::CaseIndex> names;
  {
    std::lock_guard lock(mutex_);
    names = parts_[archive].names;
    // An existing entry matching without regard to case is the one replaced;
    // a folder that cannot be listed is asked name by name.
    target = names && names->ok() ? dest + "/" + names->Resolve(flatName)
                                  : zt::platform::ResolveCase(dest + "/" + flatName);
  }
  if (keepExisting && zt::platform::EntryExists(target)) {
    RemoveFile(tempPath);
    target.clear();
    return true;
  }
  // An existing file or link is replaced as itself, never written through.
  if (!zt::platform::RenameReplacing(tempPath, target)) {
    why = std::strerror(errno);
    return false;
  }
  std::lock_guard lock(mutex_);
  if (names) names->Add(target.substr(dest.size() + 1));
  return true;
}

bool ExtractJob::Place(const FinishedMember& member, bool keepExisting, std::string& target, std::string& why) {
  const bool done = Rename(member.archive, member.flatName, member.tempPath, keepExisting, target, why);
  if (done) Claim(member.tempPath);
  return done;
}

void ExtractJob::Claim(const std::string& tempPath) {
  std::lock_guard lock(mutex_);
  temps_.erase(tempPath);
}

void ExtractJob::Discard(const std::string& tempPath) {
  RemoveFile(tempPath);
  Claim(tempPath);
}

void ExtractJob::Publish(std::size_t slot, FinishedMember member) {
  std::lock_guard lock(mutex_);
  if (slot >= slots_.size()) slots_.resize(slot + 1);
  if (!member.tempPath.empty()) temps_.insert(member.tempPath);
  slots_[slot].member = std::move(member);
  slots_[slot].state = SlotState::Ready;
  // The calling thread takes members in order only: a member ahead of a
  // missing one would wake it for nothing, and take a core from a worker.
  if (slot != nextTaken_) return;
  news_ = true;
  changed_.notify_one();
}

void ExtractJob::Fail(std::size_t archive, const std::string& message) {
  std::lock_guard lock(mutex_);
  if (parts_[archive].error.empty()) parts_[archive].error = message;
  news_ = true;
  changed_.notify_one();
}

bool ExtractJob::Failed(std::size_t archive) {
  std::lock_guard lock(mutex_);
  return !parts_[archive].error.empty();
}

std::string ExtractJob::MemberError(std::size_t archive, const std::string& member, const std::string& why) const {
  return "Cannot extract \"" + member + "\" from \"" + parts_[archive].zipPath + "\": " + why;
}

std::string ExtractJob::ArchiveNames() const {
  std::string names;
  for (const Part& part : parts_) names += (names.empty() ? "\"" : ", \"") + part.zipPath + "\"";
  return names;
}

void ExtractJob::AddProgress(std::size_t archive, std::uint64_t bytes) {
  done_[archive].fetch_add(bytes, std::memory_order_relaxed);
}

void ExtractJob::RunWorker(WorkerScratch& scratch) {
  // However the body ends, the buffers' pages go back with it.
  struct Drop {
    WorkerScratch& scratch;
    ~Drop() { scratch.DropPages(); }
  } drop{scratch};
  try {
    sequential_ ? RunSequential(scratch) : RunIndexed(scratch);
    return;
  } catch (const std::exception& e) {
    for (std::size_t a = 0; a < parts_.size(); ++a) Fail(a, "Cannot extract " + ArchiveNames() + ": " + e.what());
  } catch (...) {
    for (std::size_t a = 0; a < parts_.size(); ++a) Fail(a, "Cannot extract " + ArchiveNames() + ": unexpected failure");
  }
  // The body ended early: it still counts as ended.
  std::lock_guard lock(mutex_);
  --running_;
  news_ = true;
  changed_.notify_one();
}

void ExtractJob::RunIndexed(WorkerScratch& scratch) {
  std::vector<File> files(parts_.size());
  while (!stop_) {
    const std::size_t k = nextTask_.fetch_add(1);
    if (k >= order_.size()) break;
    const Task& task = tasks_[order_[k]];
    // A failed archive's members are not written; the others go on.
    if (Failed(task.archive)) continue;
    std::FILE* archive = ArchiveFile(files, task);
    if (archive) ExtractIndexed(archive, scratch, task);
  }
  std::lock_guard lock(mutex_);
  --running_;
  news_ = true;
  changed_.notify_one();
}

std::FILE* ExtractJob::ArchiveFile(std::vector<File>& files, const Task& task) {
  auto& file = files[task.archive];
  if (file) return file.get();
  const std::string& zip = parts_[task.archive].zipPath;
  file.reset(std::fopen(zip.c_str(), "rbe"));
  if (!file) Fail(task.archive, "Cannot open the zip file \"" + zip + "\": " + std::strerror(errno));
  return file.get();
}

// One member of an archive with a central directory: a small deflated one is
// inflated whole, a larger one too while the pool's budget has room, else
// streamed through bounded blocks; else (or when that fails) libarchive reads
// it from its local header on and inflates it; the bytes are checked against the CRC
// and the size the directory declares, which also bounds what is written.
bool ExtractJob::ExtractIndexed(std::FILE* archive, WorkerScratch& scratch, const Task& task) {
  zt::platform::PageBuffer& buffer = scratch.buffer;
  WholeInflater& inflater = scratch.inflater;
  StreamInflater& streamer = scratch.streamer;
  auto fail = [&](const std::string& why) {
    Fail(task.archive, MemberError(task.archive, task.storedName, why));
    return false;
  };
  if (task.flags & kFlagEncrypted) return fail("the member is encrypted");
  std::string why;
  const WholeMember member{task.offset, task.compressedSize, task.size, task.crc32};
  const bool small = WholeInflater::Takes(task.method, task.flags, task.compressedSize, task.size);
  const bool deflated = StreamInflater::Takes(task.method, task.flags);
  // A larger member is inflated whole too while the pool's budget has room;
  // the budget and the pages stay with the worker while its members go on
  // being larger ones inflated whole.
  const bool whole = small || (deflated && scratch.Lease(task.compressedSize, task.size));
  if (small || !deflated) scratch.EndLease();
  if (whole && inflater.Inflate(archive, member)) {
    TempFile out(parts_[task.archive].destDir, kTempBase, 0600);
    if (!out.ok()) return fail(ErrnoText());
    // Written in pieces, so that progress moves and a stop is heard within a member.
    for (std::uint64_t done = 0; done < task.size;) {
      if (stop_) return false;
      const std::size_t n = std::size_t(std::min<std::uint64_t>(kWriteBlock, task.size - done));
      if (!out.Write(inflater.data() + done, n)) return fail(ErrnoText());
      done += n;
      AddProgress(task.archive, n);
    }
    return StoreMember(task, out);
  }
  if (!small && deflated) {
    TempFile out(parts_[task.archive].destDir, kTempBase, 0600);
    if (!out.ok()) return fail(ErrnoText());
    std::uint64_t counted = 0;
    switch (streamer.Inflate(archive, member, out, stop_, [&](std::size_t n) {
      counted += n;
      AddProgress(task.archive, n);
    })) {
      case StreamInflater::Result::Done:
        return StoreMember(task, out);
      case StreamInflater::Result::Stopped:
        return false;
      case StreamInflater::Result::WriteFailed:
        return fail(ErrnoText());
      case StreamInflater::Result::Undecodable:
        // libarchive reads it again from the start, and says what is wrong.
        done_[task.archive].fetch_sub(counted, std::memory_order_relaxed);
        break;
    }
  }
  if (std::fseek(archive, long(task.offset), SEEK_SET) != 0) return fail(std::strerror(errno));

  if (!buffer.Reserve(kReadBlock)) return fail("out of memory");
  Source src{archive, buffer.data(), kReadBlock};
  bool ownCrc = true; // the directory's CRC is checked here, with the faster routine
  Archive a = OpenLocalReader(src, ownCrc, why);
  if (!a) return fail(why);
  const ArchiveLib& lib = ArchiveLibrary();
  struct archive_entry* entry = nullptr;
  const int r = lib.read_next_header(a.get(), &entry);
  if (r == ARCHIVE_EOF) return fail("its local header is missing");
  if (r < ARCHIVE_WARN) return fail(ArchiveError(a.get(), "its local header is damaged"));
  if (lib.entry_is_encrypted(entry)) return fail("the member is encrypted");

  TempFile out(parts_[task.archive].destDir, kTempBase, 0600);
  if (!out.ok()) return fail(ErrnoText());
  std::uint64_t written = 0;
  std::uint32_t crc = 0;
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int rd = lib.read_data_block(a.get(), &block, &size, &offset);
    if (rd == ARCHIVE_EOF) break;
    // A warning here is a bad CRC or a wrong size: the member is not sound.
    if (rd != ARCHIVE_OK) return fail(ArchiveError(a.get(), "damaged data"));
    if (stop_) return false;
    if (std::uint64_t(offset) != written) return fail("damaged data");
    if (size > task.size - written) return fail("more data than the archive declares");
    if (!out.Write(block, size)) return fail(ErrnoText());
    if (ownCrc) crc = Crc32(crc, block, size);
    written += size;
    AddProgress(task.archive, size);
  }
  if (written != task.size) return fail("less data than the archive declares");
  if (ownCrc && crc != task.crc32) {
    char text[64];
    std::snprintf(text, sizeof text, "bad CRC 0x%08x, should be 0x%08x", unsigned(crc), unsigned(task.crc32));
    return fail(text);
  }
  return StoreMember(task, out);
}

// The member's bytes are all in `out`: closed with the member's mode and
// handed to the calling thread.
bool ExtractJob::StoreMember(const Task& task, TempFile& out) {
  if (!out.Close(task.mode)) {
    Fail(task.archive, MemberError(task.archive, task.storedName, ErrnoText()));
    return false;
  }
  FinishedMember member{task.archive, task.index, task.storedName, task.flatName, out.Release(), {}};
  // Its archive's turn has come and its name is new to its folder: in place
  // at once, not in turn on the calling thread. A member that would replace
  // an entry waits for its turn there, so that an extraction stopped early
  // has replaced nothing it did not announce.
  std::shared_ptr<zt::platform::CaseIndex> names;
  {
    std::lock_guard lock(mutex_);
    const Part& part = parts_[task.archive];
    if (!task.shared && part.open && part.byWorkers && part.names && part.names->ok() &&
        !part.names->Has(task.flatName)) {
      names = part.names;
      names->Add(task.flatName);
    }
  }
  if (names) {
    const std::string target = parts_[task.archive].destDir + "/" + task.flatName;
    if (zt::platform::RenameNoReplaceExact(member.tempPath, target)) {
      member.placed = target;
      member.tempPath.clear();
    }
    // Else (an entry came meanwhile, or the rename failed) it waits its turn too.
  }
  Publish(task.slot, std::move(member));
  return true;
}

// An archive without a usable central directory: one pass over its local
// headers. Progress is the share of the archive read so far.
void ExtractJob::RunSequential(WorkerScratch& scratch) {
  auto finish = [this] {
    std::lock_guard lock(mutex_);
    --running_;
    news_ = true;
    changed_.notify_one();
  };
  const std::string& zipPath = parts_[0].zipPath;
  File archive(std::fopen(zipPath.c_str(), "rbe"));
  if (!archive) {
    Fail(0, "Cannot open the zip file \"" + zipPath + "\": " + std::strerror(errno));
    return finish();
  }
  zt::platform::PageBuffer& buffer = scratch.buffer;
  const std::size_t block = kReadBlock / 8; // small reads keep the progress smooth
  if (!buffer.Reserve(block)) {
    Fail(0, "Cannot extract \"" + zipPath + "\": out of memory");
    return finish();
  }
  Source src{archive.get(), buffer.data(), block, true};
  std::string why;
  bool ownCrc = false; // no directory: libarchive checks against the local headers
  Archive a = OpenLocalReader(src, ownCrc, why);
  if (!a) {
    Fail(0, "Cannot open the zip file \"" + zipPath + "\": " + why);
    return finish();
  }
  const ArchiveLib& lib = ArchiveLibrary();
  std::string previous;
  for (int index = 0; !stop_; ++index) {
    struct archive_entry* entry = nullptr;
    const int r = lib.read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) {
      const std::string where = previous.empty() ? "" : " after member \"" + previous + "\"";
      Fail(0, "Cannot read the zip file \"" + zipPath + "\"" + where + ": " +
           ArchiveError(a.get(), "damaged local header"));
      break;
    }
    const char* raw = lib.entry_pathname(entry);
    if (!raw) raw = lib.entry_pathname_utf8(entry);
    const std::string stored = raw ? raw : "";
    previous = stored;
    const std::string flat = FlatName(stored);
    FinishedMember member{0, index, stored, flat, {}, {}};
    if (flat.empty() || EndsWithSeparator(stored) || lib.entry_filetype(entry) == AE_IFDIR) {
      member.flatName.clear();
      Publish(std::size_t(index), std::move(member));
      continue;
    }
    auto fail = [&](const std::string& reason) { Fail(0, MemberError(0, stored, reason)); };
    if (lib.entry_is_encrypted(entry)) {
      fail("the member is encrypted");
      break;
    }
    TempFile out(parts_[0].destDir, kTempBase, 0600);
    if (!out.ok()) {
      fail(ErrnoText());
      break;
    }
    bool ok = true;
    if (lib.entry_filetype(entry) == AE_IFLNK) {
      // Written as a plain file holding the link's target, never as a link.
      const char* target = lib.entry_symlink(entry);
      const std::string text = target ? target : "";
      ok = out.Write(text.data(), text.size());
      if (!ok) fail(ErrnoText());
    }
    std::uint64_t written = 0;
    while (ok) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      const int rd = lib.read_data_block(a.get(), &block, &size, &offset);
      if (rd == ARCHIVE_EOF) break;
      if (rd != ARCHIVE_OK) {
        fail(ArchiveError(a.get(), "damaged data"));
        ok = false;
      } else if (stop_) {
        ok = false;
      } else if (std::uint64_t(offset) != written) {
        fail("damaged data");
        ok = false;
      } else if (!out.Write(block, size)) {
        fail(ErrnoText());
        ok = false;
      } else {
        written += size;
        done_[0].store(std::min(src.consumed, parts_[0].total), std::memory_order_relaxed);
      }
    }
    if (!ok) break;
    if (!out.Close(kDefaultFileMode)) {
      fail(ErrnoText());
      break;
    }
    member.tempPath = out.Release();
    Publish(std::size_t(index), std::move(member));
  }
  finish();
}

} // namespace zt::unzip
