#include "launch/Harvest.h"

#include <QSaveFile>
#include <QUuid>
#include <set>

#include "platform/FileNames.h"
#include "support/Kvbdelv1.h"

namespace pf = zt::platform;

namespace {

// The last component of a path.
std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names in the snapshot folder, upper-cased, as the file system's rules
// compare them; read once so that finding a free number stays cheap.
std::set<std::string> TakenNames(const std::string& snapShotDir) {
  std::set<std::string> taken;
  for (const pf::DirEntry& entry : pf::FindFiles(snapShotDir, "*", 63)) taken.insert(UpperText(entry.name));
  return taken;
}

// Writes `data` to a new hidden file beside the snapshots, flushed to disk
// before it is closed; empty (with `why`) on failure.
std::string WriteDurableCopy(const std::string& snapShotDir, const std::string& data, std::string& why) {
  const std::string path =
      snapShotDir + ".zt-harvest-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".part";
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    why = file.errorString().toStdString();
    return {};
  }
  if (file.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size())) {
    why = file.errorString().toStdString();
    file.cancelWriting();
    return {};
  }
  if (!file.commit()) {  // flushes, syncs and renames the whole copy into place
    why = file.errorString().toStdString();
    return {};
  }
  return path;
}

} // namespace

std::string SnapshotName(const std::string& snapShotDir, int n) {
  return snapShotDir + "ShOT" + IntToText(n) + ".BmP";
}

HarvestResult HarvestShots(const std::string& shotsDir, const std::string& snapShotDir) {
  HarvestResult result;
  std::set<std::string> taken = TakenNames(snapShotDir);
  int next = 1;  // numbers below this one are known to be taken
  auto stop = [&](const std::string& why) {
    result.stopped = true;
    result.message = why + "\nThe remaining screenshots stay in " + shotsDir + " for the next launch.";
    return result;
  };

  for (const std::string& shot : ListFiles(shotsDir, "*.bmp", "N")) {
    if (!pf::FileExists(shot)) continue;  // a folder or a dangling link: left alone
    std::string data;
    if (!pf::ReadWholeFile(shot, data)) return stop("The screenshot " + shot + " could not be read.");

    std::string why;
    const std::string copy = WriteDurableCopy(snapShotDir, data, why);
    if (copy.empty())
      return stop("The screenshot " + shot + " could not be copied into the snapshot folder " + snapShotDir + ": " +
                  why);

    bool stored = false;
    for (int n = next; n <= kMaxSnapshotNumber && !stored; ++n) {
      const std::string name = SnapshotName(snapShotDir, n);
      if (taken.count(UpperText(FileNamePart(name)))) continue;
      // Taking the name fails when anything holds it by now (another copy of
      // the program, say): that number is taken, the next one is tried.
      if (pf::RenameNoReplace(copy, name)) {
        stored = true;
      } else if (!pf::FileExists(copy)) {
        return stop("The screenshot " + shot + " could not be stored in the snapshot folder " + snapShotDir + ".");
      }
      taken.insert(UpperText(FileNamePart(name)));
      next = n + 1;
    }
    if (!stored) {
      pf::DeleteFileNormal(copy);
      return stop("The snapshot folder " + snapShotDir + " has no free snapshot number up to " +
                  IntToText(kMaxSnapshotNumber) + ".");
    }
    pf::DeleteFileNormal(shot);
    ++result.moved;
  }
  return result;
}
