#include "framework/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <algorithm>
#include "framework/Application.h"

namespace fw {
namespace {

QString FiltersToQt(const std::string& filter) {
  // "Jpeg Image|*.jpg|All|*.*" -> "Jpeg Image (*.jpg);;All (*.*)"
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString masks = parts[i + 1];
    masks.replace(';', ' ');
    out << QStringLiteral("%1 (%2)").arg(parts[i], masks);
  }
  return out.join(";;");
}

// The text as the box shows it. Qt makes a box at least as wide as the widest
// word, so a long word (a game title, a path) between short ones would stand
// on a line of its own. A line holding a word wider than half the usual box
// width reads as one paragraph instead: kept on one line (non-breaking
// spaces) while the box can widen for it, else with its long words allowed
// to break anywhere (zero-width spaces), so that they flow on from the words
// before them.
QString ShownText(const std::string& text, const QMessageBox& box) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  const int usual = screen ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
  const QFontMetrics metrics(box.font());
  QStringList lines = QString::fromStdString(text).split('\n');
  for (QString& line : lines) {
    QStringList words = line.split(' ');
    int widest = 0;
    for (const QString& word : words) widest = std::max(widest, metrics.horizontalAdvance(word));
    if (widest <= usual / 2) continue;
    if (metrics.horizontalAdvance(line) <= usual * 3 / 2) {
      line.replace(' ', QChar(0x00A0));
      continue;
    }
    for (QString& word : words) {
      if (metrics.horizontalAdvance(word) <= usual / 2) continue;
      // A break opportunity after each character as the reader sees it.
      QString open;
      QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
      for (qsizetype from = 0, to = graphemes.toNextBoundary(); to > 0; from = to, to = graphemes.toNextBoundary())
        open += word.mid(from, to - from) + QChar(0x200B);
      word = open;
    }
    line = words.join(' ');
  }
  return lines.join('\n');
}

// Abort, Retry and Ignore from left to right, as the classic box has them: the
// standard buttons would be sorted by their roles (Abort last). One role for
// all three keeps them in the order added; Escape still means Abort.
int AbortRetryIgnore(QMessageBox& box) {
  QPushButton* abort = box.addButton(QMessageBox::tr("Abort"), QMessageBox::ActionRole);
  QPushButton* retry = box.addButton(QMessageBox::tr("Retry"), QMessageBox::ActionRole);
  QPushButton* ignore = box.addButton(QMessageBox::tr("Ignore"), QMessageBox::ActionRole);
  box.setDefaultButton(abort);
  box.setEscapeButton(abort);
  box.exec();
  QAbstractButton* pressed = box.clickedButton();
  return pressed == retry ? mrRetry : pressed == ignore ? mrIgnore : mrAbort;
}

class QtDialogProvider final : public DialogProvider {
 public:
  int MessageBox(QWidget* parent, const std::string& caption, const std::string& text, Buttons buttons,
                 Icon icon) override {
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdString(caption));
    // Messages name files and settings: markup in them is shown, never rendered.
    box.setTextFormat(Qt::PlainText);
    box.setText(ShownText(text, box));
    switch (icon) {
      case Icon::Information: box.setIcon(QMessageBox::Information); break;
      case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
      case Icon::Error: box.setIcon(QMessageBox::Critical); break;
      case Icon::Question: box.setIcon(QMessageBox::Question); break;
      case Icon::None: break;
    }
    struct B { QMessageBox::StandardButton qt; int result; };
    std::vector<B> list;
    switch (buttons) {
      case Buttons::Ok: list = {{QMessageBox::Ok, mrOk}}; break;
      case Buttons::OkCancel: list = {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}}; break;
      case Buttons::YesNo: list = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}}; break;
      case Buttons::YesNoCancel:
        list = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
        break;
      case Buttons::AbortRetryIgnore: return AbortRetryIgnore(box);
    }
    QMessageBox::StandardButtons set;
    for (const B& b : list) set |= b.qt;
    box.setStandardButtons(set);
    const int pressed = box.exec();
    for (const B& b : list)
      if (pressed == b.qt) return b.result;
    return buttons == Buttons::Ok ? mrOk : mrCancel;
  }

  void ErrorBox(QWidget* parent, const std::string& caption, const std::string& text) override {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.exec();
  }

  std::optional<std::string> OpenFile(QWidget* parent, const FileDialogOptions& o) override {
    QFileDialog dialog(parent, QString::fromStdString(o.title), QString::fromStdString(o.initialDir),
                       FiltersToQt(o.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!o.fileName.empty()) dialog.selectFile(QString::fromStdString(o.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
  }

  std::optional<std::string> SaveFile(QWidget* parent, const FileDialogOptions& o) override {
    QFileDialog dialog(parent, QString::fromStdString(o.title), QString::fromStdString(o.initialDir),
                       FiltersToQt(o.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!o.fileName.empty()) dialog.selectFile(QString::fromStdString(o.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ApplyDefaultExt(dialog.selectedFiles().front().toStdString(), o.defaultExt);
  }

  int ExecDialog(QDialog& dialog) override { return dialog.exec(); }
};

std::unique_ptr<DialogProvider>& Current() {
  static std::unique_ptr<DialogProvider> provider = MakeQtDialogProvider();
  return provider;
}

} // namespace

std::unique_ptr<DialogProvider> MakeQtDialogProvider() {
  return std::make_unique<QtDialogProvider>();
}

DialogProvider& Dialogs() {
  return *Current();
}

std::unique_ptr<DialogProvider> SetDialogProvider(std::unique_ptr<DialogProvider> provider) {
  auto old = std::move(Current());
  Current() = provider ? std::move(provider) : MakeQtDialogProvider();
  return old;
}

void ShowMessage(const std::string& text) {
  MessageDlg(Application ? Application->Title : std::string(), text, Buttons::Ok);
}

int MessageDlg(const std::string& caption, const std::string& text, Buttons buttons, Icon icon) {
  QWidget* parent = Application ? Application->activeWindow() : nullptr;
  return Dialogs().MessageBox(parent, caption, text, buttons, icon);
}

std::string ApplyDefaultExt(const std::string& name, const std::string& defaultExt) {
  if (defaultExt.empty() || name.empty()) return name;
  const auto slash = name.find_last_of('/');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (last.find('.') != std::string::npos) return name;
  std::string ext = defaultExt;
  if (ext.front() == '.') ext.erase(0, 1);
  return name + "." + ext;
}

} // namespace fw
