#include "framework/FileListBox.h"

#include <algorithm>

#include "framework/Exceptions.h"
#include "framework/NameText.h"
#include "listing/FolderListing.h"
#include "platform/FileNames.h"
#include "platform/Process.h"

namespace fw {

TFileListBox::TFileListBox(QWidget* parent, const char* name)
    : QListWidget(parent), directory_(zt::platform::CurrentFolder()) {
  if (name) setObjectName(QString::fromLatin1(name));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { emit Change(this); });
  connect(this, &QListWidget::currentRowChanged, this, [this](int) { emit Change(this); });
}

void TFileListBox::SetDirectory(const std::string& dir) {
  const std::string resolved = zt::listing::NormalFolder(dir);
  if (!zt::platform::DirExists(resolved)) {
    zt::listing::TakeReadAhead(resolved, mask_);  // a failed read uses the read-ahead up too
    throw Exception("Cannot change to folder " + dir + ": it does not exist");
  }
  directory_ = resolved;
  // The list component leaves the listed folder as the current folder; it
  // exists, and a folder it could not enter lists nothing.
  zt::platform::SetCurrentFolder(resolved);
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

void TFileListBox::Update() {
  names_ = natural_ ? zt::listing::ReadFolderNatural(directory_, mask_) : zt::listing::ListFolder(directory_, mask_);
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

std::vector<int> TFileListBox::SelectedIndexes() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void TFileListBox::RemoveNames(std::vector<int> indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  const QSignalBlocker block(this);
  // From the end, each run of neighbours at once, so that the indexes still
  // to come stay where they are.
  for (size_t end = indexes.size(); end > 0;) {
    size_t begin = end - 1;
    while (begin > 0 && indexes[begin - 1] == indexes[begin] - 1) --begin;
    const int first = indexes[begin], count = static_cast<int>(end - begin);
    end = begin;
    if (first < 0 || first + count > Count()) continue;
    names_.Erase(static_cast<size_t>(first), static_cast<size_t>(count));
    if (rowsFilled_) model()->removeRows(first, count);
  }
}

void TFileListBox::SetSelected(int index, bool on) {
  if (index >= 0 && index < count()) item(index)->setSelected(on);
}

} // namespace fw
