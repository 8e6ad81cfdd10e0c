#include "app/WorkFolder.h"

#include "framework/Application.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "support/Kvbdelv1.h"

namespace pf = zt::platform;

namespace {

// Numbered folders tried after the name itself.
constexpr int kMaxCopies = 99;

// The folder and its game folder exist and are private.
bool PrivateWithGameFolder(const std::string& path, std::string& why) {
  return pf::EnsurePrivateDir(path, why) && pf::EnsurePrivateDir(path + "/Jashugan", why);
}

// Takes `base`, or the first free numbered folder after it; false with the
// reason when `base` itself is not private, or nothing is free.
bool TakeFolder(const std::string& base, WorkFolder& work, std::string& why) {
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string path = n == 1 ? base : base + "." + IntToText(n);
    std::string reason;
    pf::FolderLock::Result result = pf::FolderLock::Result::Failed;
    if (PrivateWithGameFolder(path, reason)) result = pf::FolderLock::TryHold(path, work.lock, reason);
    if (result == pf::FolderLock::Result::Held) {
      work.path = path;
      return true;
    }
    // The name itself must be usable; a numbered one made by someone else is passed over.
    if (n == 1 && result == pf::FolderLock::Result::Failed) {
      why = reason;
      return false;
    }
  }
  why = "Every work folder from " + base + " to " + base + "." + IntToText(kMaxCopies) + " is in use";
  return false;
}

bool IsShotsFolder(const std::string& name) {
  return UpperText(name) == "SHOTS";
}

bool HoldsScreenshot(const std::string& dir) {
  for (const std::string& shot : ListFiles(dir, "*.bmp", "N"))
    if (pf::FileExists(shot)) return true;
  return false;
}

} // namespace

WorkFolder AcquireWorkFolder(const std::string& tempDir, const std::string& userName, const std::string& refused) {
  WorkFolder work;
  std::string why = refused;
  if (refused.empty() && TakeFolder(tempDir + kWorkFolderName, work, why)) return work;
  std::string why2;
  if (!TakeFolder(tempDir + kWorkFolderName + "." + userName, work, why2)) {
    work.path.clear();
    work.lock.Release();
  }
  work.message = why + (work.path.empty() ? "\nNo work folder can be used: " + why2
                                          : "\nThe work folder " + work.path + " is used instead.");
  return work;
}

bool CheckWorkFolder(const WorkFolder& work, std::string& why) {
  if (work.path.empty()) {
    why = "There is no work folder";
    return false;
  }
  if (!work.lock.IsFolder(work.path)) {
    why = "Folder " + work.path + " is no longer the work folder this program made";
    return false;
  }
  return PrivateWithGameFolder(work.path, why);
}

void RemoveWorkFolder(const std::string& path) {
  if (path.empty()) return;
  DelTreeKeeping(path, [&path](const std::string& name) {
    const std::string entry = path + "/" + name;
    return IsShotsFolder(name) && pf::KindOf(entry) == pf::EntryKind::Folder && HoldsScreenshot(entry);
  }, fw::ProcessMessages);
}
