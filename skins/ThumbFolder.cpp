#include "skins/ThumbFolder.h"

#include <algorithm>
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "support/Kvbdelv1.h"

namespace pf = zt::platform;

namespace zt::skins {
namespace {

constexpr const char* kExts[3] = {".bmp", ".jpg", ".gif"};

constexpr std::int64_t kNsPerMs = 1000000;

// The folder exactly as named (empty: the current folder).
pf::EntryInfo FolderInfo(const std::string& dir) {
  return pf::ExactEntry(dir);
}

// Both stamps lie more than `settleMs` in the past.
bool SettledSince(const pf::EntryInfo& info, std::int64_t settleMs) {
  const std::int64_t now = pf::WallClockNs();
  return info.exists && now - info.modifiedNs > settleMs * kNsPerMs && now - info.changedNs > settleMs * kNsPerMs;
}

bool IsThumbName(const std::string& upper) {
  for (const char* ext : {".BMP", ".JPG", ".GIF"})
    if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ext) == 0) return true;
  return false;
}

} // namespace

ThumbFolderIndex::ThumbFolderIndex(QObject* owner) : QObject(owner) {
  setObjectName("ThumbFolderIndex");
}

ThumbFolderIndex& ThumbFolderIndex::Of(QObject* owner) {
  if (auto* index = owner->findChild<ThumbFolderIndex*>("ThumbFolderIndex", Qt::FindDirectChildrenOnly)) return *index;
  return *new ThumbFolderIndex(owner);
}

bool ThumbFolderIndex::Fresh(const std::string& dir) const {
  if (!valid_ || dir != dir_) return false;
  const pf::EntryInfo info = FolderInfo(dir);
  return info.exists && info.modifiedNs == modified_ && info.changedNs == changed_;
}

void ThumbFolderIndex::Read(const std::string& dir, const std::string& mask) {
  ++reads_;
  names_.clear();
  dir_ = dir;
  const pf::EntryInfo info = FolderInfo(dir);
  modified_ = info.modifiedNs;
  changed_ = info.changedNs;
  real_ = dir.empty() ? std::string() : pf::ResolveCase(dir);
  if (!real_.empty() && real_.back() != '/') real_ += '/';
  for (const pf::DirEntry& e : pf::FindFiles(dir, mask, pf::faHidden | pf::faReadOnly | pf::faArchive)) {
    if (e.attrs & pf::faDirectory) continue;
    const std::string upper = UpperText(e.name);
    if (IsThumbName(upper)) names_[upper].push_back(e.name);
  }
  for (auto& [upper, names] : names_) std::sort(names.begin(), names.end());
  // A listing taken soon after a change may miss a change within the same
  // stamp: only a settled folder's whole listing is kept for later calls.
  valid_ = SettledSince(info, settleMs_) && mask == "*.*";
}

bool ThumbFolderIndex::Settled(const std::string& dir) const {
  return SettledSince(FolderInfo(dir), settleMs_);
}

ThumbFiles ThumbFolderIndex::Find(const std::string& dir, const std::string& title) {
  ThumbFiles files;
  std::string* out[3] = {&files.bmp, &files.jpg, &files.gif};
  bool missing[3] = {false, false, false};
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    const std::string exact = dir + title + kExts[i];
    const pf::EntryInfo info = pf::ExactEntry(exact);
    if (info.isFile) *out[i] = exact;
    // An entry of exactly that name that is no file is not looked up again.
    else if (!info.exists && !info.isLink) missing[i] = any = true;
  }
  if (!any) return files;
  // A folder that changed a moment ago is searched for this title alone.
  if (!Fresh(dir)) Read(dir, Settled(dir) ? std::string("*.*") : title + ".*");
  for (int i = 0; i < 3; ++i) {
    if (!missing[i]) continue;
    const auto it = names_.find(UpperText(title + kExts[i]));
    if (it == names_.end()) continue;
    for (const std::string& name : it->second)
      if (pf::FileExists(real_ + name)) {
        *out[i] = real_ + name;
        break;
      }
  }
  return files;
}

} // namespace zt::skins
