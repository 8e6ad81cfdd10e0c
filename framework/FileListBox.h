#pragma once
// File list box: the names in one folder that match a mask, sorted without
// regard to case, optionally with several items selectable.
#include <QListWidget>
#include <string>
#include <vector>
#include "listing/NameList.h"

namespace fw {

class TFileListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TFileListBox(QWidget* parent = nullptr, const char* name = nullptr);

  /// The folder listed (the process's current folder at creation).
  std::string Directory() const { return directory_; }
  /// Changes the folder and reads the list again; a folder that does not
  /// exist raises fw::Exception naming it, and the list stays as it was.
  void SetDirectory(const std::string& dir);

  std::string Mask() const { return mask_; }
  /// Sets the mask; the list follows at the next Update or SetDirectory.
  void SetMask(const std::string& mask);

  void SetMultiSelect(bool on);
  /// Lists every spelling in natural order ("ShOT2" before "ShOT10"), for
  /// files the user tells apart; the list follows at the next Update.
  void SetNaturalOrder(bool on) { natural_ = on; }
  /// Sets the rows' height, in effect from the list's first showing on.
  void SetItemHeight(int height);

  /// Reads the folder again (plain files only: no folders, hidden or system
  /// files); the first read of any list box takes up the listing read ahead
  /// (zt::listing::StartReadAhead) when it is of this folder and mask.
  void Update();

  /// The names listed, in order.
  std::vector<std::string> Names() const;
  int Count() const { return static_cast<int>(names_.size()); }
  std::string Name(int index) const;
  /// Index of the current item, -1 when none.
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index) { setCurrentRow(index); }
  bool Selected(int index) const;
  /// The indexes of the selected items, in order, from the selection's
  /// ranges (not a look at every item).
  std::vector<int> SelectedIndexes() const;
  /// Takes the names at `indexes` (in any order) off the list, without
  /// reading the folder again (their files were deleted), and without a
  /// signal; the other rows keep their selection.
  void RemoveNames(std::vector<int> indexes);
  void SetSelected(int index, bool on);

 protected:
  void showEvent(QShowEvent* event) override;

 signals:
  /// The selection changed (the classic OnChange).
  void Change(QObject* sender);

 private:
  /// Puts the names into the list's rows (a hidden list keeps only the names).
  void FillRows();
  void ApplyItemHeight();

  std::string directory_;
  zt::listing::NameList names_;
  bool rowsFilled_ = true;
  std::string mask_ = "*.*";
  bool natural_ = false;
  int itemHeight_ = 13;
  bool itemHeightSet_ = true;  // the style sheet says itemHeight_
};

} // namespace fw
