#include "app/ZtMan_U.h"

#include <QCloseEvent>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include "about/About_U.h"
#include "components/unzip/VCLUnZip.h"
#include "framework/Application.h"
#include "framework/BitmapFile.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Fonts.h"
#include "framework/Resources.h"
#include "launch/Leftovers.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "support/C_MovLab.h"
#include "support/GameTitle.h"
#include "support/Kvbdelv1.h"
#include "support/RegSave.h"
#include "support/VarConst.h"

TF_ZTMAN* F_ZTMAN = nullptr;

namespace {

fw::TImage* MakeImage(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* image = new fw::TImage(parent, name);
  image->setGeometry(left, top, width, height);
  return image;
}

} // namespace

TF_ZTMAN::TF_ZTMAN() {
  setObjectName("F_ZTMAN");
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  SetCaption("Zentrox Manager");
  setFont(fw::SansFont(11, false));
  setFixedSize(640, 433);
  move(325, 244);
  // The window itself takes the keys: its controls never hold the focus.
  setFocusPolicy(Qt::StrongFocus);
  typeClock_.start();
  CreateControls();
  CreateMenus();
  CreateLaunchComponents();
  CreatePads();
}

TF_ZTMAN::~TF_ZTMAN() {
  if (F_ZTMAN == this) F_ZTMAN = nullptr;
}

void TF_ZTMAN::CreateControls() {
  back = MakeImage(this, "back", 0, 0, 640, 433);
  back->SetAutoSize(true);
  Img_Perc = MakeImage(this, "Img_Perc", 132, 247, 147, 131);
  Img_Perc->SetTransparent(true);
  Img_Perc->hide();
  ImgSnap = MakeImage(this, "ImgSnap", 56, 125, 320, 224);
  ImgSnap->SetAutoSize(true);
  ImgSnap->hide();
  ImgH = MakeImage(this, "ImgH", 72, 40, 33, 33);
  ImgH->SetAutoSize(true);
  ImgH->hide();
  Imgh2 = MakeImage(this, "Imgh2", 112, 40, 33, 33);
  Imgh2->SetAutoSize(true);
  Imgh2->hide();
  ImgSnapMask = MakeImage(this, "ImgSnapMask", 72, 80, 33, 33);
  ImgSnapMask->SetAutoSize(true);
  ImgSnapMask->hide();
  Img_UP = MakeImage(this, "Img_UP", 376, 0, 105, 41);
  Img_Down = MakeImage(this, "Img_Down", 470, 307, 105, 41);
  Img_Setup = MakeImage(this, "Img_Setup", 46, 184, 65, 65);
  Img_ZTO = MakeImage(this, "Img_ZTO", 120, 126, 73, 73);
  for (fw::TImage* spot : {Img_UP, Img_Down, Img_Setup, Img_ZTO}) spot->SetTransparent(true);

  MoveAll = new TKvbLabel4Move(this);
  MoveAll->setObjectName("MoveAll");
  MoveAll->setGeometry(232, 120, 97, 97);
  MoveAll->setText("NEO GEO");
  MoveAll->setAlignment(Qt::AlignCenter);
  MoveAll->setWordWrap(true);
  MoveAll->setFont(fw::SansFont(32, true));
  fw::SetTextColor(MoveAll, QColor(0, 255, 0));

  L_T = new QLabel(this);
  L_T->setTextFormat(Qt::PlainText);
  L_T->setObjectName("L_T");
  L_T->setGeometry(472, 352, 97, 16);
  L_T->setText("0 Roms");
  L_T->setAlignment(Qt::AlignCenter);
  L_T->setFont(fw::SansFont(13, true));
  fw::SetTextColor(L_T, QColor(0, 255, 0));

  Img_Exit = MakeImage(this, "Img_Exit", 482, 0, 30, 41);

  FLB = new fw::TFileListBox(this, "FLB");
  FLB->setGeometry(152, 40, 33, 33);
  FLB->SetItemHeight(13);
  FLB->SetMask("*.zip");
  FLB->hide();

  connect(back, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(Img_UP, &fw::TImage::Click, this, &TF_ZTMAN::MGameListUP);
  connect(Img_UP, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(Img_Down, &fw::TImage::Click, this, &TF_ZTMAN::MGameListDN);
  connect(Img_Down, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(Img_Setup, &fw::TImage::MouseDown, this, &TF_ZTMAN::PopSetup);
  connect(Img_Setup, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(Img_ZTO, &fw::TImage::MouseDown, this, &TF_ZTMAN::PopZTO);
  connect(Img_ZTO, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(MoveAll, &TKvbLabel4Move::MouseDown, this, &TF_ZTMAN::MoveWinON);
  connect(MoveAll, &TKvbLabel4Move::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(MoveAll, &TKvbLabel4Move::MouseUp, this, &TF_ZTMAN::MoveWinOff);
  connect(Img_Exit, &fw::TImage::Click, this, &TF_ZTMAN::ExitProc);
  connect(Img_Exit, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
}

void TF_ZTMAN::CreateMenus() {
  PM_ZTO = new fw::TPopupMenu(this, "PM_ZTO");
  auto* frameSkip = new fw::TPopupMenu(PM_ZTO, "MO_FrameSkipMenu");
  auto* scanlines = new fw::TPopupMenu(PM_ZTO, "MO_SVMenu");
  MO_vsync = PM_ZTO->AddItem("MO_vsync", "Vsync");
  MO_FrameSkip = new fw::TMenuItem(PM_ZTO, "MO_FrameSkip", "FrameSkip");
  MO_FrameSkip->setMenu(frameSkip);
  PM_ZTO->addAction(MO_FrameSkip);
  MO_FS0 = frameSkip->AddItem("MO_FS0", "No Frameskip");
  MO_FS1 = frameSkip->AddItem("MO_FS1", "1");
  MO_FS2 = frameSkip->AddItem("MO_FS2", "2");
  MO_FS3 = frameSkip->AddItem("MO_FS3", "3");
  MO_FS4 = frameSkip->AddItem("MO_FS4", "4");
  MO_VGA = PM_ZTO->AddItem("MO_VGA", "VGA resoloution");
  MO_STCA = PM_ZTO->AddItem("MO_STCA", "Skip the code analyse");
  MO_SV = new fw::TMenuItem(PM_ZTO, "MO_SV", "Scanlines (Vesa)");
  MO_SV->setMenu(scanlines);
  PM_ZTO->addAction(MO_SV);
  MO_SC0 = scanlines->AddItem("MO_SC0", "No Scanlines");
  MO_SC1 = scanlines->AddItem("MO_SC1", "Scanlines");
  MO_SC2 = scanlines->AddItem("MO_SC2", "25% thinner scanlines");
  MO_SC3 = scanlines->AddItem("MO_SC3", "50% thinner scanlines");
  // Part of the scanline group, yet in the menu itself.
  MO_SC4 = PM_ZTO->AddItem("MO_SC4", "Doubles every pixel");
  MO_MX = PM_ZTO->AddItem("MO_MX", "ModeX");
  for (fw::TMenuItem* item : {MO_vsync, MO_FS0, MO_FS1, MO_FS2, MO_FS3, MO_FS4, MO_VGA, MO_STCA, MO_SC0, MO_SC1,
                              MO_SC2, MO_SC3, MO_SC4, MO_MX}) {
    item->SetChecked(false);
    connect(item, &fw::TMenuItem::Click, this, &TF_ZTMAN::SetZTVars);
  }

  PM_Setup = new fw::TPopupMenu(this, "PM_Setup");
  M_S = PM_Setup->AddItem("M_S", "&Setup ...", QKeySequence(Qt::Key_F10));
  M_SSV = PM_Setup->AddItem("M_SSV", "SnapShot &Viewer ...", QKeySequence(Qt::Key_F8));
  M_SS = PM_Setup->AddItem("M_SS", "Select S&kin ...", QKeySequence(Qt::ALT | Qt::Key_S));
  m_N4 = PM_Setup->AddSeparator("m_N4");
  M_About_2 = PM_Setup->AddItem("M_About_2", "About");
  M_N3 = PM_Setup->AddSeparator("M_N3");
  M_Exit_2 = PM_Setup->AddItem("M_Exit_2", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(M_S, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowSetup);
  connect(M_SSV, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowSSView);
  connect(M_SS, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowSkinWin);
  connect(M_About_2, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowAbout);
  connect(M_Exit_2, &fw::TMenuItem::Click, this, &TF_ZTMAN::ExitProc);
  // The window has no frame: its exit key is its own.
  M_Exit_2->setShortcutContext(Qt::WindowShortcut);
  addAction(M_Exit_2);

  Pop_Info = new fw::TPopupMenu(this, "Pop_Info");
  M_About = Pop_Info->AddItem("M_About", "About");
  M_N1 = Pop_Info->AddSeparator("M_N1");
  M_Exit = Pop_Info->AddItem("M_Exit", "E&xit");
  connect(M_About, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowAbout);
  connect(M_Exit, &fw::TMenuItem::Click, this, &TF_ZTMAN::ExitProc);
  MoveAll->SetPopupMenu(Pop_Info);

  // PopMain is never shown: its items lend the window their keys.
  PopMain = new fw::TPopupMenu(this, "PopMain");
  M_Stop = new fw::TMenuItem(PopMain, "M_Stop", "Stop", QKeySequence(Qt::Key_Escape));
  M_BMPV = new fw::TMenuItem(PopMain, "M_BMPV", "BMP Viewer", QKeySequence(Qt::Key_F8));
  M_SSW = new fw::TMenuItem(PopMain, "M_SSW", "Show Skin Window", QKeySequence(Qt::ALT | Qt::Key_S));
  M_ShowSetup = new fw::TMenuItem(PopMain, "M_ShowSetup", "Show Setup", QKeySequence(Qt::Key_F10));
  M_UpdateRoms = new fw::TMenuItem(PopMain, "M_UpdateRoms", "Update Roms", QKeySequence(Qt::Key_F5));
  M_Stop->setEnabled(false);  // nothing enables it: Esc does nothing
  for (fw::TMenuItem* item : {M_Stop, M_BMPV, M_SSW, M_ShowSetup, M_UpdateRoms}) {
    PopMain->addAction(item);
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
  }
  connect(M_Stop, &fw::TMenuItem::Click, this, &TF_ZTMAN::StopProc);
  connect(M_BMPV, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowSSView);
  connect(M_SSW, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowSkinWin);
  connect(M_ShowSetup, &fw::TMenuItem::Click, this, &TF_ZTMAN::ShowSetup);
  connect(M_UpdateRoms, &fw::TMenuItem::Click, this, &TF_ZTMAN::UpdateRoms);
}

void TF_ZTMAN::InitAll(QObject*) {
  LoadReg();
  setFixedSize(640, 430);
  SetWindowShape(this);

  SkinsDir = GetExeDir() + "Skins/";
  zt::platform::CreateDirs(SkinsDir);

  // The work folder must be private; a link or a foreign folder is refused.
  work_ = AcquireWorkFolder(GetTempDir(), zt::platform::UserName());
  WorkDir = work_.path;
  if (!work_.message.empty()) fw::ShowMessage(work_.message);
  // A folder left by a copy that was killed keeps its init data and screenshots.
  KeepLeftovers(WorkDir, SnapShotDir);

  MoveAll->setText(QString());
  LastHotSpot.clear();

  for (int i = 0; i < 13; ++i) {
    auto* label = new TKvbActiveLabel(this);
    label->move(Interpolate(430, 330, static_cast<uint16_t>(i), 10) + 20, 45 + 20 * i);
    label->resize(200 - 3 * i, label->height());
    QFont bold = font();
    bold.setBold(true);
    label->setFont(bold);
    label->SetAutoSize(true);
    label->SetNotActiveColor(QColor(255, 0, 0));
    label->SetActiveColor(QColor(255, 255, 0));
    label->ShowNotActive();
    label->SetCaption("");
    label->SetTag(i);
    label->ReplaceClick(true);
    connect(label, &TKvbActiveLabel::Click, this, &TF_ZTMAN::ExecuteRom);
    connect(label, &TKvbActiveLabel::MouseMove, this, &TF_ZTMAN::ShowThumb4Game);
    // The pointer on a title makes it the selection, so mouse and keys agree.
    connect(label, &TKvbActiveLabel::MouseMove, this, [this, i] { SelectSlot(i, false); });
    // The polling check runs also while a game has the window disabled.
    connect(label, &TKvbActiveLabel::Hot, this, [this, i] {
      if (isEnabled()) SelectSlot(i, false);
    });
    label->show();
    TitleLabels[i] = label;
  }

  fw::Guarded([this] {
    const std::string_view mask = fw::LendResource("BITMAP", "SnapMask");
    ImgSnapMask->Picture().SetBitmap(fw::LoadBitmapData(QByteArray::fromRawData(mask.data(), qsizetype(mask.size()))));
    ImgSnapMask->PictureChanged();
  });

  UpdateRoms(this);
  // Without archives there is nothing to select yet.
  if (MaxRom >= 0) storedSel_ >= 0 ? SelectIndex(storedSel_) : ShowSelection();
}

void TF_ZTMAN::ExitProc(QObject*) {
  SAveReg();
  // Only the folder this copy holds; screenshots not yet stored stay.
  if (!WorkDir.empty() && work_.lock.IsFolder(WorkDir)) RemoveWorkFolder(WorkDir);
  if (exiting_) return;
  exiting_ = true;
  if (fw::Application) fw::Application->Terminate();
}

void TF_ZTMAN::CheckWorkFolderBeforeLaunch() {
  std::string why;
  if (CheckWorkFolder(work_, why)) return;
  // The new lock is taken while the old one is still held, so the folder that
  // failed is not chosen again.
  WorkFolder next = AcquireWorkFolder(GetTempDir(), zt::platform::UserName(), why);
  work_ = std::move(next);
  WorkDir = work_.path;
  fw::ShowMessage(work_.message);
}

void TF_ZTMAN::closeEvent(QCloseEvent* event) {
  event->accept();
  if (fw::Application) fw::Application->Terminate();
}

void TF_ZTMAN::paintEvent(QPaintEvent*) {
  // Everything visible is the background image; outside the outline stays clear.
  if (painted_) return;
  painted_ = true;
  // What the first window need not wait for starts once it has been drawn.
  QTimer::singleShot(0, this, &TF_ZTMAN::AfterFirstPaint);
}

void TF_ZTMAN::AfterFirstPaint() {
  if (pads_) pads_->BeginWhenIdle();
  // The archive library is loaded on a worker before the first launch needs it.
  archiveLibrary_ = std::async(std::launch::async, &TVCLUnZip::LoadArchiveLibrary);
}

void TF_ZTMAN::LoadReg() {
  const std::string key = ZtRegKey;
  CurRom = RegReadInt(HKEY_CURRENT_USER, key, "CurRom", 0);
  storedSel_ = RegReadInt(HKEY_CURRENT_USER, key, "SelRom", -1);
  const QSize screen = fw::ScreenSize();
  move(PlaceAxis("X", 640, screen.width()), PlaceAxis("Y", 433, screen.height()));
  ZTzip = RegReadStr(HKEY_CURRENT_USER, key, "ZTzip", GetExeDir());
  RomDir = RegReadStr(HKEY_CURRENT_USER, key, "RomDir", "");
  BiosZip = RegReadStr(HKEY_CURRENT_USER, key, "BiosZip", GetExeDir());
  SnapShotDir = RegReadStr(HKEY_CURRENT_USER, key, "SnapShotDir", "");
  ThumbDir = RegReadStr(HKEY_CURRENT_USER, key, "ThumbDir", "");
  MO_vsync->SetChecked(RegReadBool(HKEY_CURRENT_USER, key, "MO_vsync", false));
  MO_STCA->SetChecked(RegReadBool(HKEY_CURRENT_USER, key, "MO_STCA", false));
  MO_MX->SetChecked(RegReadBool(HKEY_CURRENT_USER, key, "MO_MX", false));
  FrameSkipVal = static_cast<uint8_t>(RegReadInt(HKEY_CURRENT_USER, key, "FrameSkipVal", 0) & 0xFF);
  for (fw::TMenuItem* item : FrameSkipItems()) item->SetChecked(false);
  if (FrameSkipVal <= 4) FrameSkipItems()[FrameSkipVal]->SetChecked(true);
  ScanlinesVal = static_cast<uint8_t>(RegReadInt(HKEY_CURRENT_USER, key, "ScanlinesVal", 0) & 0xFF);
  for (fw::TMenuItem* item : ScanlineItems()) item->SetChecked(false);
  if (ScanlinesVal <= 4) ScanlineItems()[ScanlinesVal]->SetChecked(true);
  MO_VGA->SetChecked(RegReadBool(HKEY_CURRENT_USER, key, "MO_VGA", false));
}

void TF_ZTMAN::SAveReg() {
  TRegSave save(HKEY_CURRENT_USER, ZtRegKey);
  save.Int("CurRom", CurRom);
  save.Int("SelRom", SelectedIndex());
  save.Int("X", Left());
  save.Int("Y", Top());
  save.Str("ZTzip", ZTzip);
  save.Str("RomDir", RomDir);
  save.Str("BiosZip", BiosZip);
  save.Str("SnapShotDir", SnapShotDir);
  save.Str("ThumbDir", ThumbDir);
  save.Bool("MO_vsync", MO_vsync->Checked());
  save.Bool("MO_STCA", MO_STCA->Checked());
  save.Bool("MO_MX", MO_MX->Checked());
  save.Int("FrameSkipVal", FrameSkipVal);
  save.Int("ScanlinesVal", ScanlinesVal);
  save.Bool("MO_VGA", MO_VGA->Checked());
  save.Write();
}

void TF_ZTMAN::MoveWinON(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  MoveWin = true;
}

void TF_ZTMAN::MoveWinOff(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  MoveWin = false;
}

void TF_ZTMAN::PopSetup(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  const QPoint at = mapToGlobal(QPoint(Img_Setup->x() + x, Img_Setup->y() + y));
  PM_Setup->Popup(at.x(), at.y());
}

void TF_ZTMAN::ShowSetup(QObject*) {
  fw::CreateLaterForms();  // asked for before the first paint made it
  ShowAndReturn(F_Setup);
}

void TF_ZTMAN::ShowSSView(QObject*) {
  fw::CreateLaterForms();  // asked for before the first paint made it
  F_PIC->SetCaption("SnapShot Viewer");
  ShowAndReturn(F_PIC);
}

void TF_ZTMAN::ShowSkinWin(QObject*) {
  ShowAndReturn(F_Skin);
}

void TF_ZTMAN::ShowAbout(QObject*) {
  fw::CreateLaterForms();  // asked for before the first paint made it
  F_About->ShowModal();
  TakeKeys();
}

void TF_ZTMAN::FillPage() {
  const int n = FLB->Count();
  for (int k = 0; k < 13; ++k) {
    const int i = CurRom + k;
    TKvbActiveLabel* slot = TitleLabels[k];
    if (!slot) continue;
    if (i >= 0 && i < n) {
      const std::string name = FLB->Name(i);
      slot->SetCaption(GameTitle(name));
      slot->SetHint(ReplaceText("//", "/", RomDir + "/" + name, false));
    } else {
      slot->SetCaption("");
      slot->SetHint("");
    }
  }
}

void TF_ZTMAN::UpdateRoms(QObject*) {
  try {
    if (!RomDir.empty()) FLB->SetDirectory(RomDir);
    else FLB->Update();
  } catch (const std::exception& e) {
    if (fw::Application) fw::Application->ShowException(e);
    return;
  }
  const int n = FLB->Count();
  if (n == 0) {
    fw::ShowMessage("No Archives Found!");
    CurRom = -1;
    MaxRom = -1;
    L_T->setText("0 Roms");
    return;
  }
  MaxRom = n - 13;
  if (MaxRom < 1) MaxRom = 0;
  if (CurRom > MaxRom) CurRom = MaxRom;
  if (CurRom < 0) CurRom = 0;
  L_T->setText(QString::fromStdString(IntToText(n) + " Roms"));
  FillPage();
  ClampSelection();
}

void TF_ZTMAN::MGameListDN(QObject*) {
  if (CurRom < MaxRom) {
    ++CurRom;
    FillPage();
  }
}

void TF_ZTMAN::MGameListUP(QObject*) {
  if (CurRom >= 1) {
    --CurRom;
    FillPage();
  }
}
