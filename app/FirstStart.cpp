#include "app/FirstStart.h"

#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "setup/Welcome.h"
#include "support/FirstStart.h"
#include "support/Product.h"

namespace {

// The program's icon in its sizes, each picture read when it is first drawn.
// QIcon::addFile would load every image format plugin at start to tell the
// files' format, which is known.
class ProgramIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = Side(size);
    return QSize(side, side).scaled(size, Qt::KeepAspectRatio);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = Side(size);
    QImageReader reader(QStringLiteral(":/zt/icons/hicolor/%1x%1/zentrox-manager.png").arg(side), "png");
    QPixmap picture = QPixmap::fromImage(reader.read());
    if (!picture.isNull() && picture.size() != size)
      picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int side : kSides) sizes.append(QSize(side, side));
    return sizes;
  }

 private:
  static constexpr int kSides[] = {16, 32, 48, 64, 128, 256};
  // The smallest picture that covers `size`, else the largest.
  static int Side(const QSize& size) {
    for (int side : kSides)
      if (side >= size.width() && side >= size.height()) return side;
    return kSides[std::size(kSides) - 1];
  }
};

} // namespace

void SetProgramIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(zt::product::DesktopId));
  QGuiApplication::setWindowIcon(QIcon(new ProgramIconEngine));
}

bool IsFirstStart() {
  return !zt::firststart::SettingsExist();
}

void ShowWelcome() {
  namespace first = zt::firststart;
  TF_Welcome welcome(first::FoundDosBox(), first::DemoDir());
  welcome.exec();
  // A signal ended the session meanwhile: nothing is made for it.
  if (fw::Application && fw::Application->Terminated()) return;
  std::string why;
  if (welcome.Chosen() == TF_Welcome::Choice::Demo) {
    if (!first::MakeDemoSet(first::DemoSourceDir(), first::DemoDir(), why)) fw::ShowMessage(why);
    return;
  }
  // The setup window follows the start-up checks; the folders it proposes
  // are there for them, the archives are the user's to choose.
  if (!first::MakeDefaultFolders(first::DefaultPaths(), why)) fw::ShowMessage(why);
}
