#include "app/FirstStart.h"

#include <QGuiApplication>
#include <QIcon>
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "setup/Welcome.h"
#include "support/FirstStart.h"
#include "support/Product.h"

void SetProgramIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(zt::product::DesktopId));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/zt/icons/hicolor/%1x%1/zentrox-manager.png").arg(size), QSize(size, size));
  QGuiApplication::setWindowIcon(icon);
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
