#include "launch/Harvest.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileNames.h"
#include "support/Kvbdelv1.h"

namespace pf = zt::platform;

namespace {

// "ShOT" + n + ".BmP" without the folder.
std::string SnapshotFileName(int n) {
  return "ShOT" + IntToText(n) + ".BmP";
}

// Names the oldest copy written, of `shot`, with the first free number from
// `next` on; empty when it has its name, else the message.
std::string NameCopy(pf::FolderBatch& folder, SnapshotNumbers& numbers, int& next, const std::string& shot,
                     const std::string& snapsHere) {
  for (;;) {
    const int n = numbers.FirstFree(next);
    if (n == 0)
      return "The snapshot folder " + snapsHere + " has no free snapshot number up to " +
             IntToText(kMaxSnapshotNumber) + ".";
    switch (folder.Name(SnapshotFileName(n))) {
      case pf::FolderBatch::NameResult::Named:
        numbers.Claim(n);
        next = n + 1;
        return {};
      case pf::FolderBatch::NameResult::Failed:
        return "The screenshot " + shot + " could not be stored in the snapshot folder " + snapsHere + ": " +
               folder.why();
      case pf::FolderBatch::NameResult::Taken:
        // Someone else took it since the numbers were last brought up to
        // date: the next one is tried, and the report of this one comes later.
        numbers.Claim(n);
        next = n + 1;
        break;
    }
  }
}

} // namespace

std::string SnapshotName(const std::string& snapShotDir, int n) {
  return snapShotDir + SnapshotFileName(n);
}

HarvestResult HarvestShots(const std::string& shotsDir, const std::string& snapShotDir,
                           const pf::BatchFaults* faults) {
  SnapshotNumbers numbers;
  return HarvestShots(shotsDir, snapShotDir, numbers, faults);
}

HarvestResult HarvestShots(const std::string& shotsDir, const std::string& snapShotDir, SnapshotNumbers& numbers,
                           const pf::BatchFaults* faults) {
  HarvestResult result;
  // Both folders are named in messages as they exist on disk.
  const std::string shotsHere = pf::ResolveCase(shotsDir);
  const std::string snapsHere = pf::ResolveCase(snapShotDir);
  auto stop = [&](const std::string& why) {
    result.stopped = true;
    result.message = why + "\nThe remaining screenshots stay in " + shotsHere + " for the next launch.";
    return result;
  };

  // A "Shots" that is a link would lead the harvest into another folder.
  std::string shotsFolder = shotsHere;
  while (shotsFolder.size() > 1 && shotsFolder.back() == '/') shotsFolder.pop_back();
  if (pf::IsLink(shotsFolder)) return result;
  const TStringList shots = ListFiles(shotsDir, "*.bmp", "N");
  if (shots.empty()) return result;
  pf::FolderBatch folder(snapsHere, faults);
  std::string why;
  if (!folder.ok()) return stop("The snapshot folder " + snapsHere + " could not be read: " + folder.why());
  if (!numbers.Refresh(snapsHere, why)) return stop("The snapshot folder " + snapsHere + " could not be read: " + why);
  // Shots on another file system than the snapshot folder: its deletions
  // have no order against the folder's names, so each name is synced first.
  const bool syncEachName = folder.DeletesNeedSyncedNames(shotsFolder);
  const std::string notDurable = "The screenshots could not be stored durably in the snapshot folder " + snapsHere + ": ";

  // In batches: the copies are written and their data put on the disk
  // together, then each takes its name and its screenshot goes at once, so a
  // kill at any point leaves every screenshot stored or waiting, and at most
  // one in both places.
  std::string failure;
  int next = 1;  // numbers below this one are known to be taken
  size_t i = 0;
  while (i < shots.size() && failure.empty()) {
    std::vector<std::string> written;  // screenshots whose copies wait for a name
    for (; i < shots.size() && written.size() < pf::FolderBatch::kMaxPending; ++i) {
      const std::string& shot = shots[i];
      // Never through a link (a native emulator's "leak.bmp -> a secret"):
      // links, folders and devices are left where they are.
      pf::UniqueFd in;
      const pf::PlainRead read = pf::OpenPlainFile(shot, in);
      if (read == pf::PlainRead::NotPlain) continue;
      if (read == pf::PlainRead::Failed) {
        failure = "The screenshot " + shot + " could not be read: " + std::strerror(errno);
        break;
      }
      if (!folder.Copy(in.get())) {
        failure = "The screenshot " + shot + " could not be copied into the snapshot folder " + snapsHere + ": " +
                  folder.why();
        break;
      }
      written.push_back(shot);
    }
    if (written.empty()) break;
    if (!folder.SyncWritten()) {
      folder.DropPending();
      failure = notDurable + folder.why();
      break;
    }
    for (const std::string& shot : written) {
      const std::string why = NameCopy(folder, numbers, next, shot, snapsHere);
      if (!why.empty()) {
        failure = why;
        break;
      }
      if (syncEachName && !folder.Sync()) {
        failure = notDurable + folder.why();
        break;
      }
      pf::DeleteFileNormal(shot);
      if (faults && faults->steps) faults->steps("delete " + shot);
      ++result.moved;
      result.stored.push_back(SnapshotName(snapShotDir, next - 1));  // the number NameCopy took
    }
    if (failure.empty() && !folder.Sync())
      failure = notDurable + folder.why();
  }
  folder.DropPending();
  if (!failure.empty()) return stop(failure);
  return result;
}
