#pragma once
// File names and paths are bytes; widgets show text. A name shown in a widget
// keeps its exact bytes beside the text, so that one that is not UTF-8 comes
// back unchanged unless the user edits it.
#include <QString>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidgetItem;

namespace fw {

/// The text that shows a name (bytes that are not UTF-8 show as U+FFFD).
QString NameText(const std::string& name);

/// A tooltip that shows `text` as it is: Qt takes a tooltip that looks like
/// markup as rich text, so text that names a file is escaped into a paragraph.
QString PlainToolTip(const QString& text);

/// Shows `path` in the field, keeping its bytes.
void SetPathField(QLineEdit* field, const std::string& path);
/// The path the field holds: the bytes last set while the text is unchanged,
/// else the text as typed (UTF-8).
std::string PathField(const QLineEdit* field);

/// Shows `name` in the list item, keeping its bytes.
void SetItemName(QListWidgetItem* item, const std::string& name);
/// The name the list item stands for.
std::string ItemName(const QListWidgetItem* item);

/// Adds an entry showing `name` to the combo box, keeping its bytes.
void AddComboName(QComboBox* box, const std::string& name);
/// The name of the combo box's current entry ("" when none).
std::string CurrentComboName(const QComboBox* box);

} // namespace fw
