#include "launch/GameFolderSweep.h"

#include <utility>

#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "support/Kvbdelv1.h"

namespace pf = zt::platform;

namespace {

// Removes the entry at `path` whatever it is: a folder with all it holds,
// anything else (a link) as itself.
void RemoveEntry(const std::string& path) {
  switch (pf::KindOf(path)) {
    case pf::EntryKind::Missing: break;
    case pf::EntryKind::Folder: DelTree(path); break;
    default: pf::DeleteFileNormal(path); break;
  }
}

} // namespace

void GameFolderSweep::MoveAside(const std::string& workDir) {
  if (workDir.empty()) return;
  Wait(workDir);
  const std::string gameDir = workDir + "/Jashugan";
  const std::string swept = workDir + "/" + kSweptGameFolder;
  // The check before the next launch reports a folder that cannot be made.
  if (pf::KindOf(gameDir) != pf::EntryKind::Folder || !pf::RenameNoReplace(gameDir, swept)) {
    DelTree(gameDir);
    pf::EnsurePrivateDir(gameDir);
    return;
  }
  pf::EnsurePrivateDir(gameDir);
  aside_ = swept;
}

void GameFolderSweep::RemoveAside() {
  if (aside_.empty()) return;
  Join();
  busy_ = true;
  worker_ = std::thread([this, swept = std::exchange(aside_, std::string())] {
    try {
      RemoveEntry(swept);
    } catch (...) {
      // What is left is removed before the next launch, or with the work folder.
    }
    busy_ = false;
  });
}

void GameFolderSweep::Wait(const std::string& workDir) {
  Join();
  aside_.clear();  // removed below, if the worker was never started
  if (!workDir.empty()) RemoveEntry(workDir + "/" + kSweptGameFolder);
}

bool GameFolderSweep::Busy() const {
  return busy_;
}

void GameFolderSweep::Join() {
  if (worker_.joinable()) worker_.join();
}
