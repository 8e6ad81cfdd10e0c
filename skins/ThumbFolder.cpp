#include "skins/ThumbFolder.h"

#include <algorithm>
#include <chrono>
#include <utility>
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

ThumbFolderIndex::~ThumbFolderIndex() {
  if (ahead_.valid()) ahead_.wait();
}

ThumbFolderIndex& ThumbFolderIndex::Of(QObject* owner) {
  if (auto* index = owner->findChild<ThumbFolderIndex*>("ThumbFolderIndex", Qt::FindDirectChildrenOnly)) return *index;
  return *new ThumbFolderIndex(owner);
}

void ThumbFolderIndex::ReadAhead(const std::string& dir) {
  if (ahead_.valid() || Fresh(dir)) return;
  StartRead(dir, false);
}

void ThumbFolderIndex::StartRead(const std::string& dir, bool asked) {
  aheadAsked_ = asked;
  const int read = ++readNumber_;
  ahead_ = std::async(std::launch::async, [this, dir, read, settleMs = settleMs_] {
    Listing listing = ReadListing(dir, std::string("*.*"), settleMs);
    QMetaObject::invokeMethod(this, [this, read] { ReadEnded(read); }, Qt::QueuedConnection);
    return listing;
  });
}

void ThumbFolderIndex::ReadEnded(int read) {
  // Told just before the worker hands its listing over: the moment left is
  // waited for, so that the lookups this starts find it in.
  if (read == readNumber_ && ahead_.valid()) ahead_.wait();
  emit NamesIn();
}

bool ThumbFolderIndex::Reading() const {
  return ahead_.valid() && ahead_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool ThumbFolderIndex::Fresh(const std::string& dir) const {
  if (!listing_.valid || dir != listing_.dir) return false;
  const pf::EntryInfo info = FolderInfo(dir);
  return info.exists && info.modifiedNs == listing_.modified && info.changedNs == listing_.changed;
}

ThumbFolderIndex::Listing ThumbFolderIndex::ReadListing(const std::string& dir, const std::string& mask,
                                                          qint64 settleMs) {
  Listing listing;
  listing.dir = dir;
  const pf::EntryInfo info = FolderInfo(dir);
  listing.modified = info.modifiedNs;
  listing.changed = info.changedNs;
  listing.real = dir.empty() ? std::string() : pf::ResolveCase(dir);
  if (!listing.real.empty() && listing.real.back() != '/') listing.real += '/';
  // Names alone: whether a name is a file is asked of the one name found.
  std::string why;  // a folder that cannot be read lists nothing
  pf::VisitEntryNames(dir.empty() ? "." : dir, [&](std::string_view name) {
    if (!pf::MatchMask(name, mask)) return;
    std::string upper = UpperText(std::string(name));
    if (IsThumbName(upper)) listing.names[std::move(upper)].emplace_back(name);
  }, why);
  for (auto& [upper, names] : listing.names) std::sort(names.begin(), names.end());
  // A listing taken soon after a change may miss a change within the same
  // stamp: only a settled folder's whole listing is kept for later calls.
  listing.valid = SettledSince(info, settleMs) && mask == "*.*";
  return listing;
}

bool ThumbFolderIndex::TakeReadAhead(const std::string& dir) {
  if (!ahead_.valid()) return false;
  Listing ahead = ahead_.get();
  const bool asked = std::exchange(aheadAsked_, false);
  if (ahead.dir != dir) return false;
  if (ahead.valid) {
    listing_ = std::move(ahead);
    ++reads_;
    if (Fresh(dir)) return true;
    listing_.valid = false;  // changed since: read again
    return false;
  }
  // Not settled when read: not kept. But read after a lookup asked for it,
  // it is as recent as a read of that lookup's own, and answers it.
  if (!asked) return false;
  listing_ = std::move(ahead);
  ++reads_;
  return true;
}

bool ThumbFolderIndex::Settled(const std::string& dir) const {
  return SettledSince(FolderInfo(dir), settleMs_);
}

bool ThumbFolderIndex::NamesOf(const std::string& dir, const std::string& title, bool wait) {
  if (!wait && Reading()) return false;
  if (TakeReadAhead(dir) || Fresh(dir)) return true;
  if (!wait) {
    StartRead(dir, true);
    return false;
  }
  // A folder that changed a moment ago is searched for this title alone.
  ++reads_;
  listing_ = ReadListing(dir, Settled(dir) ? std::string("*.*") : title + ".*", settleMs_);
  return true;
}

ThumbFiles ThumbFolderIndex::Find(const std::string& dir, const std::string& title) {
  return *Lookup(dir, title, true);
}

std::optional<ThumbFiles> ThumbFolderIndex::FindReady(const std::string& dir, const std::string& title) {
  return Lookup(dir, title, false);
}

std::optional<ThumbFiles> ThumbFolderIndex::Lookup(const std::string& dir, const std::string& title, bool wait) {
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
  if (!NamesOf(dir, title, wait)) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if (!missing[i]) continue;
    const auto it = listing_.names.find(UpperText(title + kExts[i]));
    if (it == listing_.names.end()) continue;
    for (const std::string& name : it->second)
      if (pf::FileExists(listing_.real + name)) {
        *out[i] = listing_.real + name;
        break;
      }
  }
  return files;
}

} // namespace zt::skins
