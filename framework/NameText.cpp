/*
 * Stores a name's bytes beside the text a widget shows, as a property, an item role or combo user
 * data. Reading goes through NameOf, which decodes the stored bytes again and trusts them only
 * while the result equals the current text.
 */
#include "framework/NameText.h"

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QTextDocument>
#include <QVariant>

namespace fw {
namespace {

// Where a widget keeps the bytes of the name it shows.
constexpr const char* kBytesProperty = "ztNameBytes";
constexpr int kBytesRole = Qt::UserRole + 0x4E42;

QByteArray Bytes(const std::string& name) {
  return QByteArray(name.data(), qsizetype(name.size()));
}

std::string FromBytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), size_t(bytes.size()));
}

// The stored bytes when the text still shows them, else the text itself.
std::string NameOf(const QVariant& stored, const QString& text) {
  // A widget that was never given a name holds no byte array here, so its text is used.
  if (stored.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = stored.toByteArray();
    // Bytes 61 FF show as "a" plus U+FFFD and come back as 61 FF; once edited to "ab", the text
    // wins.
    if (QString::fromUtf8(bytes) == text) return FromBytes(bytes);
  }
  return text.toStdString();
}

} // namespace

QString PlainToolTip(const QString& text) {
  // Empty text stays empty, since converting it would give a non-empty paragraph.
  return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString NameText(const std::string& name) {
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

void SetPathField(QLineEdit* field, const std::string& path) {
  // Bytes go first, so a textChanged handler calling PathField already finds those matching the
  // new text.
  field->setProperty(kBytesProperty, Bytes(path));
  field->setText(NameText(path));
}

std::string PathField(const QLineEdit* field) {
  return NameOf(field->property(kBytesProperty), field->text());
}

void SetItemName(QListWidgetItem* item, const std::string& name) {
  item->setData(kBytesRole, Bytes(name));
  item->setText(NameText(name));
}

std::string ItemName(const QListWidgetItem* item) {
  return NameOf(item->data(kBytesRole), item->text());
}

void AddComboName(QComboBox* box, const std::string& name) {
  box->addItem(NameText(name), Bytes(name));
}

std::string CurrentComboName(const QComboBox* box) {
  if (box->currentIndex() < 0) return {};
  return NameOf(box->currentData(), box->currentText());
}

} // namespace fw
