#include "setup/Setup_U.h"

#include <QDialog>
#include <QShowEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Fonts.h"
#include "framework/NameText.h"
#include "launch/Extender.h"
#include "launch/Vault.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/SettingsHive.h"
#include "setup/BrowseFolder.h"
#include "setup/ForceDirs.h"
#include "support/Kvbdelv1.h"
#include "support/Product.h"
#include "support/SettingsKeys.h"
#include "support/VarConst.h"

TF_Setup* F_Setup = nullptr;

namespace pf = zt::platform;

namespace {

std::string ProductTitle() {
  return std::string(zt::product::Name) + " v" + zt::product::Version;
}

// The carrier of the modal display at start-up: a plain dialog frame around
// the setup window; its close button and Esc end the display.
class StartupHost final : public QDialog {
 public:
  StartupHost() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}
};

// A folder chosen in the browser: the root keeps its one separator (as a
// drive root keeps its backslash); any other folder gets the trailing one.
std::string ChosenFolderSetting(const std::string& path) {
  return path == "/" ? path : WithTrailingSeparator(path);
}

// A screenshot or thumbnail folder typed into its field: an emptied field
// stays empty (the check reports it missing) rather than becoming "/", which
// would file the screenshots into the filesystem's root.
std::string FolderFieldSetting(const std::string& typed) {
  return typed.empty() ? typed : WithTrailingSeparator(typed);
}

} // namespace

std::string WithTrailingSeparator(const std::string& value) {
  return RightChars(value, 1) == "/" ? value : value + "/";
}

// "/data/bios.zip" gives "/data/". A bare file name gives an empty string, and the file dialog
// gets no starting folder.
std::string FolderPart(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

bool TOpenDialog::Execute() {
  fw::FileDialogOptions options;
  options.initialDir = InitialDir;
  options.filter = Filter;
  const auto chosen = fw::Dialogs().OpenFile(owner_ ? owner_->window() : nullptr, options);
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}

TF_Setup::TF_Setup() : OD(this) {
  setObjectName("F_Setup");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("Setup");
  SetClientSize(405, 194);
  SetColor(Qt::black);
  setFont(fw::SansFont(12, true));
  CreateControls();
}

// Compared first, so that destroying another instance leaves the global pointer alone.
TF_Setup::~TF_Setup() {
  if (F_Setup == this) F_Setup = nullptr;
}

void TF_Setup::CreateControls() {
  MainImg = new fw::TImage(this, "MainImg");
  MainImg->setGeometry(0, 0, 27, 27);

  auto label = [this](const char* name, int top, const char* text) {
    auto* l = new QLabel(this);
    l->setTextFormat(Qt::PlainText);
    l->setText(QString::fromLatin1(text));
    l->setObjectName(name);
    l->setFont(fw::SansFont(12, true));
    fw::SetTextColor(l, Qt::yellow);
    l->move(7, top);
    l->adjustSize();
    return l;
  };
  L_1 = label("L_1", 9, "Emulator");
  L_2 = label("L_2", 35, "NG Bios");
  L_3 = label("L_3", 61, "ROMs");
  L_4 = label("L_4", 87, "SnapShot");
  L_5 = label("L_5", 113, "Thumbs");
  L_6 = label("L_6", 139, "DAT File");

  auto edit = [this](const char* name, int top) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setGeometry(72, top, 306, 21);
    e->setFont(fw::SansFont(11, true));
    QPalette p = e->palette();
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
    e->installEventFilter(this);
    return e;
  };
  auto browse = [this](const char* name, int top) {
    auto* b = new QPushButton(QStringLiteral("..."), this);
    b->setObjectName(name);
    b->setGeometry(377, top, 20, 19);
    b->setFont(fw::SansFont(13, true));
    b->setAutoDefault(false);
    return b;
  };
  E_FNE = edit("E_FNE", 9);
  B_FNE = browse("B_FNE", 10);
  E_FNB = edit("E_FNB", 35);
  B_FNB = browse("B_FNB", 36);
  E_SRF = edit("E_SRF", 61);
  B_SRF = browse("B_SRF", 62);
  E_SSF = edit("E_SSF", 87);
  B_SSF = browse("B_SSF", 88);
  E_STF = edit("E_STF", 113);
  B_STF = browse("B_STF", 114);
  E_FND = edit("E_FND", 139);
  B_FND = browse("B_FND", 140);
  E_FND->setPlaceholderText(QStringLiteral("the ROM folder's own *.dat"));

  auto button = [this](const char* name, int left, const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(name);
    b->setGeometry(left, 169, 189, 20);
    b->setFont(fw::SansFont(12, true));
    b->setAutoDefault(false);
    return b;
  };
  B_CD = button("B_CD", 7, "&Clear Zentrox Data");
  B_CLOSE = button("B_CLOSE", 208, "&OK");

  // Tab order: each field, then its button; then Clear and OK.
  QWidget* order[] = {E_FNE, B_FNE, E_FNB, B_FNB, E_SRF, B_SRF, E_SSF, B_SSF,
                      E_STF, B_STF, E_FND, B_FND, B_CD,  B_CLOSE};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  BF = new TBrowseFolder(this);
  BF->SetFlags({bfFileSysDirsOnly, bfStatusText});
  BF->SetShowPathInStatusArea(false);
  BF->SetSyncCustomButton(false);

  // Handlers may raise; the framework's error box shows what they raise.
  auto bind = [this](QPushButton* b, void (TF_Setup::*handler)(QObject*)) {
    connect(b, &QPushButton::clicked, this, [this, b, handler] { fw::Guarded([&] { (this->*handler)(b); }); });
  };
  bind(B_FNE, &TF_Setup::FindEmu);
  bind(B_FNB, &TF_Setup::FindBios);
  bind(B_SRF, &TF_Setup::FindRoms);
  bind(B_SSF, &TF_Setup::FindSnapShot);
  bind(B_STF, &TF_Setup::FindThumb);
  bind(B_FND, &TF_Setup::FindDat);
  bind(B_CD, &TF_Setup::ClearNGData);
  bind(B_CLOSE, &TF_Setup::Hide);
}

// Stores a field's text when the user leaves it. A click on a browse button that takes the focus
// thus saves the typed path before the Find handler reads it. leavingDialog_ blocks this while
// ShowStartupModal takes the window out of its host.
bool TF_Setup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !leavingDialog_) {
    // Only a move of the focus to another control counts, not the window
    // losing activation or a popup menu of the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) {
      void (TF_Setup::*handler)(QObject*) = nullptr;
      if (watched == E_FNE) handler = &TF_Setup::UpdateEmu;
      else if (watched == E_FNB) handler = &TF_Setup::UpdateBios;
      else if (watched == E_SRF) handler = &TF_Setup::UpdateRomDir;
      else if (watched == E_SSF) handler = &TF_Setup::UpdateSnapDir;
      else if (watched == E_STF) handler = &TF_Setup::UpdateThumbDir;
      if (handler) fw::Guarded([&] { (this->*handler)(watched); });
    }
  }
  return fw::TForm::eventFilter(watched, event);
}

void TF_Setup::keyPressEvent(QKeyEvent* event) {
  // Esc does what the close button does: none of OK's steps.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    if (startupDialog_) startupDialog_->reject();
    else close();
    return;
  }
  // Enter presses the focused button, as on the classic desktop.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
      return;
    }
  }
  fw::TForm::keyPressEvent(event);
}

void TF_Setup::showEvent(QShowEvent* event) {
  if (isWindow()) CenterOnScreen();
  // The DAT file is taken by OK alone: a choice left by Esc or the close
  // box is not shown again as if it were in use.
  if (!event->spontaneous()) fw::SetPathField(E_FND, ReadSetting(keys::DatFile));
  fw::TForm::showEvent(event);
}

std::string TF_Setup::PathReport() {
  std::string lines;
  if (!pf::FileExists(ZTzip)) lines += "Zentrox Emulator Archive DOESN'T FOUND!!!\r\n";
  if (!pf::FileExists(BiosZip)) lines += "Zentrox Bios Archive DOESN'T FOUND!!!\r\n";
  if (!pf::DirExists(RomDir)) lines += "ROMs folders DOESN'T EXIST!!!\r\n";
  if (!pf::DirExists(SnapShotDir)) lines += "SnapShot folders DOESN'T EXIST!!!\r\n";
  if (!pf::DirExists(ThumbDir)) lines += "Thumbs folders DOESN'T EXIST!!!\r\n";
  // No DAT file named is no fault: the ROM folder's own is used then.
  if (const std::string dat = ReadSetting(keys::DatFile); !dat.empty() && !pf::FileExists(dat))
    lines += "DAT file \"" + dat + "\" DOESN'T EXIST!!!\r\n";
  return lines.empty() ? std::string() : "\r\n" + lines;
}

void TF_Setup::InitAll(QObject*) {
  SetColor(Qt::black);
  fw::SetPathField(E_FNE, ZTzip);
  ShowExtender();
  fw::SetPathField(E_FNB, BiosZip);
  fw::SetPathField(E_SRF, RomDir);
  fw::SetPathField(E_SSF, SnapShotDir);
  fw::SetPathField(E_STF, ThumbDir);
  fw::SetPathField(E_FND, ReadSetting(keys::DatFile));

  // The gradient is laid before a start-up display, so that the window the
  // user first sees already looks finished.
  PaintGradient();

  const std::string report = PathReport();
  if (!report.empty()) {
    fw::ShowMessage(report);
    ShowStartupModal();
  }
}

void TF_Setup::PaintGradient() {
  // Red grows to the right, blue fades to the right, green grows downwards.
  fw::TBitmap gradient(256, 256, fw::PixelFormat::pf24bit);
  for (int y = 0; y <= 180; ++y) {
    // A pixel is three bytes in the order blue, green, red: at x = 10, y = 20 they are 245, 20,
    // 10. Rows past 180 stay unwritten because the copy takes only 255 by 180 pixels.
    uchar* row = gradient.ScanLine(y);
    for (int x = 0; x < 256; ++x) {
      row[3 * x] = static_cast<uchar>(255 - x);
      row[3 * x + 1] = static_cast<uchar>(y);
      row[3 * x + 2] = static_cast<uchar>(x);
    }
  }
  MainImg->setGeometry(rect());
  MainImg->CopyRect(QRect(0, 0, MainImg->width(), MainImg->height()), gradient, QRect(0, 0, 255, 180));
  MainImg->lower();
}

void TF_Setup::ShowStartupModal() {
  // The window is shown inside a dialog run by the dialog provider, so that
  // start-up waits for it here, and tests can answer it like any dialog.
  StartupHost host;
  host.setObjectName(kStartupDialogName);
  host.setWindowTitle(windowTitle());
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  const Qt::WindowFlags ownFlags = windowFlags();
  setParent(&host, Qt::Widget);
  layout->addWidget(this);
  // setParent hides the widget, so it must be shown again; its size then fixes the host's, and the
  // frame fits exactly.
  show();
  host.setFixedSize(size());
  const QSize screen = fw::ScreenSize();
  host.move((screen.width() - host.width()) / 2, (screen.height() - host.height()) / 2);

  // Runs on return and on an exception. Declared after host, it is destroyed first and takes the
  // window out in time; otherwise host would delete the window as its child.
  struct Restore {
    TF_Setup* self;
    QVBoxLayout* layout;
    Qt::WindowFlags flags;
    ~Restore() {
      self->startupDialog_ = nullptr;
      // Clearing the focus sends FocusOut; the flag keeps that from running an Update handler
      // while the window is moved out.
      self->leavingDialog_ = true;
      if (QWidget* focus = self->focusWidget()) focus->clearFocus();
      layout->removeWidget(self);
      self->setParent(nullptr, flags);  // a window of its own again, hidden
      self->leavingDialog_ = false;
    }
  } restore{this, layout, ownFlags};

  startupDialog_ = &host;
  // The result is not used: OK and the title bar's close button both let start-up go on, but only
  // OK runs Hide.
  fw::Dialogs().ExecDialog(host);
}

// Signals the ROM list and tells whether RomDir can be used; an empty RomDir counts as usable. The
// signal goes out in both cases, and the answer is taken before it, so a slot that changes RomDir
// does not alter it.
bool TF_Setup::ReadRomsAgain() {
  // The list box cannot enter a folder that does not exist: the main window
  // reports it, and the caller stops there.
  const bool enterable = RomDir.empty() || pf::DirExists(RomDir);
  emit ReadRomList(this);
  return enterable;
}

void TF_Setup::UpdateEmu(QObject*) {
  ZTzip = fw::PathField(E_FNE);
  ShowExtender();
}

void TF_Setup::ShowExtender() {
  const QString note = QString::fromStdString(ExtenderNote(ZTzip, pf::ConfigDir()));
  E_FNE->setToolTip(fw::PlainToolTip(note));
  L_1->setToolTip(fw::PlainToolTip(note));
}

void TF_Setup::UpdateBios(QObject*) {
  BiosZip = fw::PathField(E_FNB);
}

// The signal goes out with the path as typed, and the slash comes after: an existing "/roms" is
// stored as "/roms/". When ReadRomsAgain refuses, both setting and field keep the typed text.
void TF_Setup::UpdateRomDir(QObject*) {
  RomDir = fw::PathField(E_SRF);
  if (!ReadRomsAgain()) return;
  RomDir = WithTrailingSeparator(RomDir);
  fw::SetPathField(E_SRF, RomDir);
}

void TF_Setup::UpdateSnapDir(QObject*) {
  SnapShotDir = FolderFieldSetting(fw::PathField(E_SSF));
  fw::SetPathField(E_SSF, SnapShotDir);
}

void TF_Setup::UpdateThumbDir(QObject*) {
  ThumbDir = FolderFieldSetting(fw::PathField(E_STF));
  fw::SetPathField(E_STF, ThumbDir);
}

void TF_Setup::FindEmu(QObject*) {
  OD.InitialDir = FolderPart(ZTzip);
  OD.Filter = "Zentrox Archive|*.zip";
  if (!OD.Execute()) return;
  ZTzip = OD.FileName;
  fw::SetPathField(E_FNE, ZTzip);
  ShowExtender();
}

void TF_Setup::FindBios(QObject*) {
  OD.InitialDir = FolderPart(BiosZip);
  OD.Filter = "Bios Archive|*.zip";
  if (!OD.Execute()) return;
  BiosZip = OD.FileName;
  fw::SetPathField(E_FNB, BiosZip);
}

// RomDir must hold the new choice before ReadRomsAgain, which tests and announces it.
void TF_Setup::FindRoms(QObject*) {
  BF->SetDirectory(RomDir);
  if (!BF->Execute()) return;
  RomDir = BF->Directory();
  if (!ReadRomsAgain()) return;
  RomDir = ChosenFolderSetting(RomDir);
  fw::SetPathField(E_SRF, RomDir);
}

void TF_Setup::FindSnapShot(QObject*) {
  BF->SetDirectory(SnapShotDir);
  if (!BF->Execute()) return;
  SnapShotDir = ChosenFolderSetting(BF->Directory());
  fw::SetPathField(E_SSF, SnapShotDir);
}

void TF_Setup::FindThumb(QObject*) {
  BF->SetDirectory(ThumbDir);
  if (!BF->Execute()) return;
  ThumbDir = ChosenFolderSetting(BF->Directory());
  fw::SetPathField(E_STF, ThumbDir);
}

void TF_Setup::FindDat(QObject*) {
  // From the named file's folder, else from the ROM folder, where a DAT usually lies.
  const std::string named = fw::PathField(E_FND);
  OD.InitialDir = named.empty() ? RomDir : FolderPart(named);
  OD.Filter = "DAT File|*.dat;*.xml";
  if (!OD.Execute()) return;
  fw::SetPathField(E_FND, OD.FileName);
}

void TF_Setup::ApplyDatField() {
  const std::string dat = fw::PathField(E_FND);
  if (dat == ReadSetting(keys::DatFile)) return;
  if (!WriteSetting(keys::DatFile, dat))
    throw fw::Exception("The DAT file could not be stored: the settings file " + pf::HivePath() +
                        " could not be written");
  ReadRomsAgain();
}

void TF_Setup::ClearNGData(QObject*) {
  // Ignore goes ahead: the emulator's init data is the program's data for it.
  // Abort and Retry change nothing and show the answer's number.
  const int answer = fw::Dialogs().MessageBox(nullptr, ProductTitle(), "Do You Really Want To Delete ZENTrox Data?",
                                              fw::Buttons::AbortRetryIgnore, fw::Icon::None);
  if (answer != fw::mrIgnore) {
    fw::ShowMessage(IntToText(answer));
    return;
  }
  ClearInitData(WorkDir);
  fw::ShowMessage("Zentrox Data cleared: the emulator's init data is deleted, and its next run starts afresh.");
}

void TF_Setup::Hide(QObject*) {
  ForceDirectories(RomDir, "ROMs");
  // An empty screenshot or thumbnail folder has nothing to make: the check reports it.
  if (!SnapShotDir.empty()) ForceDirectories(SnapShotDir, "SnapShot");
  if (!ThumbDir.empty()) ForceDirectories(ThumbDir, "Thumbs");
  ApplyDatField();
  const std::string report = PathReport();
  if (!report.empty()) fw::ShowMessage(report);
  emit StepGameList(this);
  if (startupDialog_) startupDialog_->accept();
  else close();
}
