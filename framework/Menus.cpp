#include "framework/Menus.h"

namespace fw {

TMenuItem::TMenuItem(QObject* parent, const char* name, const std::string& caption, const QKeySequence& shortcut)
    : QAction(QString::fromStdString(caption), parent) {
  setObjectName(QString::fromLatin1(name));
  // A "-" item is a bare line: a separator with text would have the style draw it.
  if (caption == "-") {
    setSeparator(true);
    setText(QString());
  }
  if (!shortcut.isEmpty()) setShortcut(shortcut);
  // Qt flips a checkable action's mark before it reports the click; here, as
  // in a classic menu, the click handler alone decides the marks.
  connect(this, &QAction::triggered, this, [this](bool checked) {
    if (isCheckable()) setChecked(!checked);
    emit Click(this);
  });
}

void TMenuItem::SetChecked(bool on) {
  setCheckable(true);
  setChecked(on);
}

std::string TMenuItem::ShortCutText() const {
  return shortcut().toString(QKeySequence::PortableText).toStdString();
}

TPopupMenu::TPopupMenu(QWidget* parent, const char* name) : QMenu(parent) {
  setObjectName(QString::fromLatin1(name));
}

TMenuItem* TPopupMenu::AddItem(const char* name, const std::string& caption, const QKeySequence& shortcut) {
  auto* item = new TMenuItem(this, name, caption, shortcut);
  // The owning window holds the keys; the menu only shows them.
  item->setShortcutContext(Qt::WidgetShortcut);
  addAction(item);
  return item;
}

TMenuItem* TPopupMenu::AddSeparator(const char* name) {
  return AddItem(name, "-");
}

TPopupMenu* TPopupMenu::AddSubMenu(const char* name, const std::string& caption) {
  auto* sub = new TPopupMenu(this, name);
  sub->setTitle(QString::fromStdString(caption));
  addMenu(sub);
  return sub;
}

void TPopupMenu::Popup(int x, int y) {
  exec(QPoint(x, y));
}

TMenuItem* TPopupMenu::Item(const std::string& name) const {
  return findChild<TMenuItem*>(QString::fromStdString(name));
}

} // namespace fw
