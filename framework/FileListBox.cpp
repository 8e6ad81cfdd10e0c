#include "framework/FileListBox.h"

#include <algorithm>
#include <future>
#include <optional>
#include "framework/Exceptions.h"
#include "framework/NameText.h"
#include "framework/SortedNames.h"
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/ListingCache.h"
#include "platform/Process.h"

namespace fw {
namespace {
std::string NormalFolder(const std::string& dir);
std::optional<TNameList> TakePrefetched(const std::string& dir, const std::string& mask);
} // namespace

TFileListBox::TFileListBox(QWidget* parent, const char* name)
    : QListWidget(parent), directory_(zt::platform::CurrentFolder()) {
  if (name) setObjectName(QString::fromLatin1(name));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { emit Change(this); });
  connect(this, &QListWidget::currentRowChanged, this, [this](int) { emit Change(this); });
}

void TFileListBox::SetDirectory(const std::string& dir) {
  const std::string resolved = NormalFolder(dir);
  if (!zt::platform::DirExists(resolved)) {
    TakePrefetched(resolved, mask_);  // a failed read uses the read-ahead up too
    throw Exception("Cannot change to folder " + dir + ": it does not exist");
  }
  directory_ = resolved;
  // The list component leaves the listed folder as the current folder.
  std::string why;
  zt::platform::SetCurrentFolder(resolved, why);
  Update();
}

void TFileListBox::SetMask(const std::string& mask) {
  mask_ = mask;
}

void TFileListBox::SetMultiSelect(bool on) {
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TFileListBox::SetItemHeight(int height) {
  itemHeight_ = height;
  setUniformItemSizes(true);
  // A style sheet costs its parsing and a style of its own: a list never
  // shown (the main window's archive list) goes without.
  itemHeightSet_ = false;
  if (isVisible()) ApplyItemHeight();
}

void TFileListBox::ApplyItemHeight() {
  setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(itemHeight_));
  itemHeightSet_ = true;
}

namespace {

std::string NormalFolder(const std::string& dir) {
  std::string path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return zt::platform::ResolveCase(path);
}

// The plain files of `dir` matching any of the ";"-separated `masks`, sorted
// without regard to ASCII case and without duplicates, from one read of the
// folder: a ROM folder may hold tens of thousands of names.
std::vector<std::string> ReadSortedNames(const std::string& dir, const std::string& masks,
                                         bool* lookedAt = nullptr) {
  std::vector<std::string> each;
  size_t start = 0;
  while (start <= masks.size()) {
    const size_t end = masks.find(';', start);
    std::string one = masks.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!one.empty()) each.push_back(std::move(one));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  TSortedNames names;
  zt::platform::VisitPlainFileNames(dir, each, [&names](std::string_view name) { names.Add(name); }, lookedAt);
  return names.Take();
}

// One listing read ahead on a worker thread at start-up (see Prefetch);
// nothing when the folder could not be read.
using Listing = std::optional<TNameList>;

struct PrefetchSlot {
  std::string dir, mask;
  std::future<Listing> names;
};

PrefetchSlot& Prefetched() {
  static PrefetchSlot slot;
  return slot;
}

// The listing kept from an earlier run when the folder is unchanged since;
// else a fresh read, kept for the next run when it depends on the folder
// alone. A listing that cannot be kept only costs the next start a read.
Listing ReadAhead(const std::string& dir, const std::string& masks) {
  namespace pf = zt::platform;
  const pf::EntryInfo before = pf::OpenedFolderEntry(dir);
  if (!before.isDir) return std::nullopt;
  const std::string kept = pf::ListingCacheFile();
  // Kept names go straight into the list, with no string of their own each.
  TNameList keptNames;
  const auto take = [&keptNames](std::string_view names, std::size_t count) {
    keptNames.Reserve(count, names.size() - count);
    pf::ForEachEndedName(names, [&keptNames](std::string_view name) { keptNames.Add(name); });
  };
  if (pf::LoadListing(kept, dir, masks, before, take)) return keptNames;
  const std::int64_t readAt = pf::WallClockNs();
  bool lookedAt = false;
  std::vector<std::string> names = ReadSortedNames(dir, masks, &lookedAt);
  if (!lookedAt) pf::StoreListing(kept, dir, masks, before, readAt, names);
  return TNameList(names);
}

// The read-ahead answers the first read only, and only when it was of the
// same folder and mask and succeeded; it is used up either way.
Listing TakePrefetched(const std::string& dir, const std::string& mask) {
  PrefetchSlot& slot = Prefetched();
  if (!slot.names.valid()) return std::nullopt;
  Listing names = slot.names.get();
  const bool same = slot.dir == dir && slot.mask == mask;
  slot = PrefetchSlot{};
  return same ? std::move(names) : std::nullopt;
}

} // namespace

void TFileListBox::Prefetch(const std::string& dir, const std::string& mask) {
  PrefetchSlot& slot = Prefetched();
  slot.dir = NormalFolder(dir);
  slot.mask = mask;
  slot.names = std::async(std::launch::async, ReadAhead, slot.dir, mask);
}

void TFileListBox::Update() {
  if (Listing prefetched = TakePrefetched(directory_, mask_)) {
    names_ = std::move(*prefetched);
  } else {
    names_ = TNameList(ReadSortedNames(directory_, mask_));
  }
  // A hidden list (the archive list of the main window) needs no rows: a
  // ROM folder may hold tens of thousands of names.
  rowsFilled_ = false;
  if (!isHidden()) FillRows();
}

void TFileListBox::FillRows() {
  QStringList items;
  items.reserve(static_cast<qsizetype>(names_.size()));
  for (size_t i = 0; i < names_.size(); ++i) items << NameText(std::string(names_[i]));
  const QSignalBlocker block(this);
  clear();
  addItems(items);
  rowsFilled_ = true;
}

void TFileListBox::showEvent(QShowEvent* event) {
  if (!itemHeightSet_) ApplyItemHeight();
  if (!rowsFilled_) FillRows();
  QListWidget::showEvent(event);
}

std::vector<std::string> TFileListBox::Names() const {
  return names_.ToVector();
}

std::string TFileListBox::Name(int index) const {
  if (index < 0 || index >= Count()) return {};
  return std::string(names_[static_cast<size_t>(index)]);
}

bool TFileListBox::Selected(int index) const {
  return index >= 0 && index < count() && item(index)->isSelected();
}

void TFileListBox::SetSelected(int index, bool on) {
  if (index >= 0 && index < count()) item(index)->setSelected(on);
}

} // namespace fw
