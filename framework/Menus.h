#pragma once
// Menu items with captions, access letters, check marks, shortcut keys and
// enabled/visible states; popup menus whose Popup(x, y) returns when closed.
#include <QAction>
#include <QMenu>
#include <string>

namespace fw {

class TMenuItem : public QAction {
  Q_OBJECT
 public:
  /// `caption` uses "&" for the access letter; "-" makes a separator (with no text).
  TMenuItem(QObject* parent, const char* name, const std::string& caption, const QKeySequence& shortcut = {});

  std::string Name() const { return objectName().toStdString(); }
  std::string Caption() const { return text().toStdString(); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on);
  /// The shortcut text shown beside the caption ("F10", "Alt+S").
  std::string ShortCutText() const;

 signals:
  void Click(QObject* sender);
};

class TPopupMenu : public QMenu {
  Q_OBJECT
 public:
  explicit TPopupMenu(QWidget* parent, const char* name);

  /// Adds an item; returns it.
  TMenuItem* AddItem(const char* name, const std::string& caption, const QKeySequence& shortcut = {});
  /// Adds a separator item.
  TMenuItem* AddSeparator(const char* name);
  /// Adds a submenu header; returns the submenu.
  TPopupMenu* AddSubMenu(const char* name, const std::string& caption);

  /// Opens at the screen point (x, y); returns when the menu closes, after the
  /// chosen item's command has run.
  void Popup(int x, int y);

  /// Finds an item of this menu or its submenus by name.
  TMenuItem* Item(const std::string& name) const;
};

} // namespace fw
