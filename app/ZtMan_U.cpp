#include "app/ZtMan_U.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include "about/About_U.h"
#include "app/ReadAhead.h"
#include "components/unzip/VCLUnZip.h"
#include "framework/Application.h"
#include "framework/BitmapFile.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Fonts.h"
#include "framework/Graphics.h"
#include "framework/Resources.h"
#include "launch/Leftovers.h"
#include "library/LibraryView.h"
#include "listing/FolderListing.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "skins/ThumbFolder.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "support/FirstStart.h"
#include "support/C_MovLab.h"
#include "support/GameTitle.h"
#include "support/Kvbdelv1.h"
#include "support/SettingsTable.h"
#include "support/SkinLook.h"
#include "support/VarConst.h"

TF_ZTMAN* F_ZTMAN = nullptr;

namespace {

// The details panel in the skin's colours: the count label's for the text,
// the titles' for the frame, on a dark ground that the thumbnail shows through.
void SetDetailsColours(QLabel* panel, const QColor& text, const QColor& frame) {
  panel->setStyleSheet(QString("QLabel { color: %1; background: rgba(0, 0, 0, 200); border: 1px solid %2; "
                               "padding: 4px; }")
                           .arg(text.name(), frame.name()));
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
  CreateControls();
  CreateMenus();
  CreateLaunchComponents();
  CreatePads();
}

TF_ZTMAN::~TF_ZTMAN() {
  // Cleared only when it still points here, so a window that has since taken the global pointer
  // keeps it.
  if (F_ZTMAN == this) F_ZTMAN = nullptr;
}

void TF_ZTMAN::CreateControls() {
  canvas_ = new BackgroundCanvas(this);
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

  canvas_->CreateExitSpot();
  column_ = new GameColumn(this);
  connect(column_, &GameColumn::TitleClicked, this, &TF_ZTMAN::ExecuteRom);
  connect(column_, &GameColumn::TitlePointed, this, &TF_ZTMAN::ShowThumb4Game);
  connect(column_, &GameColumn::ThumbWanted, this, [this](QObject* title) { ShowThumb4Game(title, {}, 0, 0); });
  connect(column_, &GameColumn::SelectionShown, this, &TF_ZTMAN::SelectionMoved);
  connect(&zt::skins::ThumbFolderIndex::Of(this), &zt::skins::ThumbFolderIndex::NamesIn, this,
          &TF_ZTMAN::ShowPendingThumb);

  shelf_ = std::make_unique<GameShelf>(zt::library::PlayRecordPath(), [this] { return column_->FLB->Names(); });
  // A DAT's names come after the list: the selection stays with its game.
  // What the DAT had wrong is told now, or after a launch under way.
  shelf_->WhenNamesArrive([this](bool wasInUse) {
    if (shelf_->InUse() || wasInUse) ApplyShelf(SelectedGame());
    if (!launching_) shelf_->ShowProblems();
  });
  // Over the thumbnail's lower left corner, clear of the title column.
  L_Details = new QLabel(this);
  L_Details->setObjectName("L_Details");
  L_Details->setTextFormat(Qt::PlainText);
  L_Details->setWordWrap(true);
  L_Details->setFont(fw::SansFont(11, true));
  L_Details->setMaximumWidth(250);
  L_Details->hide();
  detailsTimer_ = new QTimer(this);
  detailsTimer_->setSingleShot(true);
  detailsTimer_->setInterval(1000);
  connect(detailsTimer_, &QTimer::timeout, this, &TF_ZTMAN::ShowDetails);

  const BackgroundCanvas& c = *canvas_;
  connect(c.back, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(c.Img_UP, &fw::TImage::Click, this, &TF_ZTMAN::MGameListUP);
  connect(c.Img_UP, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(c.Img_Down, &fw::TImage::Click, this, &TF_ZTMAN::MGameListDN);
  connect(c.Img_Down, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(c.Img_Setup, &fw::TImage::MouseDown, this, &TF_ZTMAN::PopSetup);
  connect(c.Img_Setup, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(c.Img_ZTO, &fw::TImage::MouseDown, this, &TF_ZTMAN::PopZTO);
  connect(c.Img_ZTO, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(MoveAll, &TKvbLabel4Move::MouseDown, this, &TF_ZTMAN::MoveWinON);
  connect(MoveAll, &TKvbLabel4Move::MouseMove, this, &TF_ZTMAN::ShowActImg);
  connect(MoveAll, &TKvbLabel4Move::MouseUp, this, &TF_ZTMAN::MoveWinOff);
  connect(c.Img_Exit, &fw::TImage::Click, this, &TF_ZTMAN::ExitProc);
  connect(c.Img_Exit, &fw::TImage::MouseMove, this, &TF_ZTMAN::ShowActImg);
}

void TF_ZTMAN::CreateMenus() {
  options_ = new OptionMenu(this);

  PM_Setup = new fw::TPopupMenu(this, "PM_Setup");
  M_S = PM_Setup->AddItem("M_S", "&Setup ...", QKeySequence(Qt::Key_F10));
  M_SSV = PM_Setup->AddItem("M_SSV", "SnapShot &Viewer ...", QKeySequence(Qt::Key_F8));
  M_SS = PM_Setup->AddItem("M_SS", "Select S&kin ...", QKeySequence(Qt::ALT | Qt::Key_S));
  PM_Setup->AddSeparator("M_NLib");
  M_Fav = PM_Setup->AddItem("M_Fav", "&Favourite", QKeySequence(Qt::CTRL | Qt::Key_D));
  M_Fav->SetChecked(false);
  // The views are radio items: one group, one of them marked.
  auto* views = new QActionGroup(this);
  views->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  for (std::size_t i = 0; i < M_Views.size(); ++i) {
    const zt::library::View view = zt::library::kViews[i];
    const std::string name = "M_View" + std::to_string(i);
    M_Views[i] = PM_Setup->AddItem(name.c_str(), zt::library::ViewName(view));
    M_Views[i]->SetChecked(i == 0);
    M_Views[i]->setActionGroup(views);
    // The mark follows the view shown, also when the view cannot change.
    connect(M_Views[i], &fw::TMenuItem::Click, this, [this, view](QObject*) {
      ShowView(view);
      MarkView();
    });
  }
  connect(M_Fav, &fw::TMenuItem::Click, this, [this](QObject*) { ToggleFavourite(); });
  M_Fav->setShortcutContext(Qt::WindowShortcut);
  addAction(M_Fav);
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
  // The library's keys: the window's own, in no menu.
  M_NextView = new fw::TMenuItem(this, "M_NextView", "Next View", QKeySequence(Qt::Key_Tab));
  M_PrevView = new fw::TMenuItem(this, "M_PrevView", "Previous View", QKeySequence(Qt::Key_Backtab));
  M_Details = new fw::TMenuItem(this, "M_Details", "Details", QKeySequence(Qt::Key_F1));
  for (fw::TMenuItem* item : {M_NextView, M_PrevView, M_Details}) {
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
  }
  connect(M_NextView, &fw::TMenuItem::Click, this, [this](QObject*) { StepView(1); });
  connect(M_PrevView, &fw::TMenuItem::Click, this, [this](QObject*) { StepView(-1); });
  connect(M_Details, &fw::TMenuItem::Click, this, [this](QObject*) { ShowDetails(); });
  // Shift+Tab arrives as Backtab with or without Shift.
  M_PrevView->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::Key_Backtab)});
}

void TF_ZTMAN::InitAll(QObject*) {
  LoadReg();
  setFixedSize(640, 430);
  SetWindowShape(this);

  // The installed skins under <prefix>/share, else those beside the program.
  SkinsDir = zt::platform::ProgramDataDir() + "Skins/";
  zt::platform::CreateDirs(SkinsDir);

  // The work folder must be private; a link or a foreign folder is refused.
  work_ = AcquireWorkFolder(GetTempDir(), zt::platform::UserName());
  WorkDir = work_.path;
  if (!work_.message.empty()) fw::ShowMessage(work_.message);
  // A folder left by a copy that was killed keeps its init data and screenshots.
  KeepLeftovers(WorkDir, SnapShotDir);

  MoveAll->setText(QString());
  LastHotSpot.clear();

  column_->CreateTitles(font());

  fw::Guarded([this] { canvas_->LoadMask(); });

  // A ROM folder named on the command line is shown for this run only.
  storedRomDir_ = RomDir;
  if (!start_.romDir.empty()) RomDir = start_.romDir;
  // A large ROM folder still being read does not hold up the first paint:
  // the titles come when its listing is in. (A small one is in by now, or
  // within a moment.)
  if (!zt::listing::ReadAheadDoneWithin(std::chrono::milliseconds(3))) {
    romsPending_ = true;
    romListing_ = std::make_unique<WhenListed>(this, [this] {
      if (romsPending_) ShowFirstList();
    });
  } else {
    ShowFirstList();
  }
}

void TF_ZTMAN::ShowFirstList() {
  UpdateRoms(this);
  // A game's index in the list by its archive name, -1 when it is not there.
  const auto listed = [this](const std::string& archive) {
    const std::vector<std::string> names = column_->FLB->Names();
    const auto it = std::find(names.begin(), names.end(), archive);
    return it == names.end() ? -1 : int(it - names.begin());
  };
  const int startGame = start_.game.empty() ? -1 : listed(start_.game);
  // Without archives there is nothing to select yet. The game the command
  // line named is selected and shown; once the selection was stored by
  // archive name, it is the game of that archive, wherever the list puts it.
  if (MaxRom < 0) return;
  // (While a DAT is read, the stored row may be one of its title order.)
  int storedRow = startGame >= 0 ? column_->RowOf(startGame) : -1;
  if (start_.game.empty() && !storedGame_.empty()) {
    if (shelf_->InUse() || shelf_->Reading()) {
      storedRow = column_->RowOf(shelf_->Find(storedGame_));
    } else {
      // The library is no longer in use: the stored row was one of its
      // order, the archive's name still holds. On its own row the window
      // opens as it was left.
      const int row = column_->RowOf(listed(storedGame_));
      if (row != storedSel_) storedRow = row;
    }
  }
  if (storedRow >= 0) {
    column_->SelectIndex(storedRow, false);
    ShowStartThumb();
  } else if (storedSel_ >= 0) {
    // The window opens as it was left, also with the selection scrolled out of view.
    column_->RestoreSelection(storedSel_);
    ShowStartThumb();
  }
}

void TF_ZTMAN::ExitProc(QObject*) {
  // Saved once (the exit command runs this before the shutdown does); a save
  // that fails is said, and the exit goes on.
  if (!exiting_) fw::Guarded([this] { SAveReg(); });
  // A DAT still being read is of no more use.
  shelf_->StopReading();
  // Only the folder this copy holds; screenshots not yet stored stay. The
  // last game folder's worker is done first.
  launches_.gameFolder.Wait(WorkDir);
  if (!WorkDir.empty() && work_.lock.IsFolder(WorkDir)) RemoveWorkFolder(WorkDir);
  if (exiting_) return;
  exiting_ = true;
  if (fw::Application) fw::Application->Terminate();
}

void TF_ZTMAN::CheckWorkFolderBeforeLaunch() {
  // The reason is also an instruction: passed on as `refused`, it makes AcquireWorkFolder skip the
  // plain name and go straight to the one with the user's name.
  std::string why;
  if (CheckWorkFolder(work_, why)) return;
  // The new lock is taken while the old one is still held, so the folder that
  // failed is not chosen again.
  WorkFolder next = AcquireWorkFolder(GetTempDir(), zt::platform::UserName(), why);
  // The move replaces the old lock, and WorkDir must follow at once, since ExitProc compares it
  // with the folder the lock holds.
  work_ = std::move(next);
  WorkDir = work_.path;
  // Needs no test for an empty text, unlike InitAll: a call with a reason always comes back with a
  // message.
  fw::ShowMessage(work_.message);
}

// Saves nothing itself; that is left to ExitProc, which FormDestroy calls.
void TF_ZTMAN::closeEvent(QCloseEvent* event) {
  event->accept();
  if (fw::Application) fw::Application->Terminate();
}

void TF_ZTMAN::paintEvent(QPaintEvent*) {
  // Everything visible is the background image; outside the outline stays clear.
  if (painted_) return;
  // Set before the timer is queued, so later repaints return early and AfterFirstPaint is queued
  // once.
  painted_ = true;
  // What the first window need not wait for starts once it has been drawn.
  QTimer::singleShot(0, this, &TF_ZTMAN::AfterFirstPaint);
}

void TF_ZTMAN::AfterFirstPaint() {
  if (pads_) pads_->BeginWhenIdle();
  // The archive library is loaded on a worker before the first launch needs it.
  archiveLibrary_ = std::async(std::launch::async, &TVCLUnZip::LoadArchiveLibrary);
  // And the thumbnail folder is read before the first hover needs it; the
  // restored selection's thumbnail follows once it is in.
  zt::skins::ThumbFolderIndex::Of(this).ReadAhead(ThumbDir);
  ShowPendingThumb();
}

SettingsTable TF_ZTMAN::Settings(const zt::firststart::PathDefaults& defaults) {
  const QSize screen = fw::ScreenSize();
  const auto mark = [](const Key<bool>& key, fw::TMenuItem* item, SettingsTable& table) {
    table.Row(key, [item] { return item->Checked(); }, [item](bool on) { item->SetChecked(on); });
  };
  const auto path = [](const TextKey& key, std::string& place, const std::string& fallback, SettingsTable& table) {
    table.Custom(key, [key, &place, fallback] { place = ReadSetting(key, fallback); }, [&place] { return place; });
  };
  OptionMenu& o = *options_;
  SettingsTable table;
  table.Value(keys::CurRom, CurRom)
      .Custom(keys::SelRom, [this] { storedSel_ = ReadSetting(keys::SelRom); }, [this] { return column_->SelectedIndex(); })
      .Custom(keys::X, [this, screen] { move(PlaceAxis(keys::X, 640, screen.width()), y()); }, [this] { return Left(); })
      .Custom(keys::Y, [this, screen] { move(x(), PlaceAxis(keys::Y, 433, screen.height())); }, [this] { return Top(); });
  // An installed program's defaults are folders of the user's own.
  path(keys::ZTzip, ZTzip, defaults.emulator, table);
  // The command line's ROM folder is for this run: the stored one stays,
  // unless the setup window set another.
  table.Custom(keys::RomDir, [fallback = defaults.roms] { RomDir = ReadSetting(keys::RomDir, fallback); },
               [this] { return !start_.romDir.empty() && RomDir == start_.romDir ? storedRomDir_ : RomDir; });
  path(keys::BiosZip, BiosZip, defaults.bios, table);
  path(keys::SnapShotDir, SnapShotDir, defaults.snapshots, table);
  path(keys::ThumbDir, ThumbDir, defaults.thumbs, table);
  mark(keys::MO_vsync, o.MO_vsync, table);
  mark(keys::MO_STCA, o.MO_STCA, table);
  mark(keys::MO_MX, o.MO_MX, table);
  // A value beyond the group marks none of its items.
  table.Row(keys::FrameSkipVal, [] { return int32_t{FrameSkipVal}; }, [&o](int32_t value) {
    FrameSkipVal = static_cast<uint8_t>(value & 0xFF);
    o.MarkFrameSkip(FrameSkipVal);
  });
  table.Row(keys::ScanlinesVal, [] { return int32_t{ScanlinesVal}; }, [&o](int32_t value) {
    ScanlinesVal = static_cast<uint8_t>(value & 0xFF);
    o.MarkScanlines(ScanlinesVal);
  });
  mark(keys::MO_VGA, o.MO_VGA, table);
  // The library's, for a save (LoadReg reads them): only once it is in use.
  if (shelf_->InUse() || shelfStored_) {
    table.Custom(keys::View, [] {}, [this] { return std::string(zt::library::ViewSetting(shelf_->View())); });
    table.Custom(keys::SelGame, [] {}, [this] {
      const int game = SelectedGame();
      return game >= 0 ? column_->FLB->Name(game) : std::string();
    });
  }
  return table;
}

void TF_ZTMAN::LoadReg() {
  Settings(zt::firststart::DefaultPaths()).Load();
  // Stored only once the library was in use: a plain list's file has neither.
  constexpr const char* kUnset = "\x01";
  const std::string view = ReadSetting(keys::View, kUnset);
  storedGame_ = ReadSetting(keys::SelGame, kUnset);
  shelfStored_ = view != kUnset || storedGame_ != kUnset;
  if (storedGame_ == kUnset) storedGame_.clear();
  shelf_->SetView(zt::library::ViewFromSetting(view));
}

void TF_ZTMAN::SAveReg() {
  // The defaults only matter to a read.
  std::string why;
  if (!Settings({}).Save(&why)) throw fw::Exception("The main window's settings could not be stored: " + why);
}

// Just raises a flag; the moves themselves reach ShowActImg, to which MoveAll's MouseMove is
// connected.
void TF_ZTMAN::MoveWinON(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  MoveWin = true;
}

void TF_ZTMAN::MoveWinOff(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  MoveWin = false;
}

void TF_ZTMAN::PopSetup(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  const fw::TImage* spot = canvas_->Img_Setup;
  const QPoint at = mapToGlobal(QPoint(spot->x() + x, spot->y() + y));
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
  // Makes no call to CreateLaterForms, so F_Skin must already exist.
  ShowAndReturn(F_Skin);
}

void TF_ZTMAN::ShowAbout(QObject*) {
  fw::CreateLaterForms();  // asked for before the first paint made it
  // The modal call returns once the window is closed, so the keyboard can be taken back directly,
  // without ShowAndReturn.
  F_About->ShowModal();
  TakeKeys();
}

void TF_ZTMAN::UpdateRoms(QObject*) {
  romsPending_ = false;
  // The names of a DAT still being read are for the list read before.
  shelf_->StopReading();
  // The selection stays with its game when the library is in use.
  const int selected = SelectedGame();
  const std::string keep = selected >= 0 ? column_->FLB->Name(selected) : storedGame_;
  int n = 0;
  try {
    n = column_->ReadList(RomDir);
  } catch (const std::exception& e) {
    if (fw::Application) fw::Application->ShowException(e);
    return;
  }
  if (n == 0) {
    fw::ShowMessage("No Archives Found!");
    L_T->setText("0 Roms");
    return;
  }
  L_T->setText(QString::fromStdString(IntToText(n) + " Roms"));
  shelf_->Read(column_->FLB->Names(), RomDir, ReadSetting(keys::DatFile));
  if (shelf_->InUse()) ApplyShelf(shelf_->Find(keep));
}

int TF_ZTMAN::SelectedGame() const {
  return column_->GameAt(column_->SelectedIndex());
}

void TF_ZTMAN::ApplyShelf(int keep) {
  column_->ShowRows(shelf_->Rows());
  L_T->setText(QString::fromStdString(shelf_->CountCaption(column_->Count())));
  const int row = column_->RowOf(keep);
  if (row >= 0) column_->SelectIndex(row, false);
  else if (column_->Count() > 0) column_->SelectIndex(0, false);
  else {
    // An empty view shows no game's thumbnail, as a game without one does not.
    LastThumbGame.clear();
    canvas_->ClearThumbnail();
    SelectionMoved();
  }
  MarkView();
}

void TF_ZTMAN::MarkView() {
  for (std::size_t i = 0; i < M_Views.size(); ++i)
    if (zt::library::kViews[i] == shelf_->View()) M_Views[i]->SetChecked(true);
}

void TF_ZTMAN::ToggleFavourite() {
  const int game = SelectedGame();
  if (game < 0) return;
  shelf_->ToggleFavourite(game);
  ApplyShelf(game);
}

void TF_ZTMAN::StepView(int step) {
  ShowView(zt::library::StepView(shelf_->View(), step));
}

void TF_ZTMAN::ShowView(zt::library::View view) {
  if (column_->FLB->Count() == 0) return;
  const int keep = SelectedGame();
  shelf_->SetView(view);
  ApplyShelf(keep);
}

void TF_ZTMAN::SelectionMoved() {
  L_Details->hide();
  detailsTimer_->stop();
  const int game = SelectedGame();
  M_Fav->SetChecked(game >= 0 && shelf_->IsFavourite(game));
  // Without the library in use the window stays as it always was.
  if (game >= 0 && game < shelf_->Size() && shelf_->InUse()) detailsTimer_->start();
}

void TF_ZTMAN::ShowDetails() {
  const int game = SelectedGame();
  if (game < 0) return;
  // Styled when first shown: a style sheet brings a style of its own and
  // its parser, which a window that never shows the panel does without.
  if (!detailsStyled_) {
    SetDetailsColours(L_Details, detailsText_, detailsFrame_);
    detailsStyled_ = true;
  }
  L_Details->setText(QString::fromStdString(shelf_->DetailsText(game)));
  L_Details->adjustSize();
  const QRect thumb = canvas_->ImgSnap->geometry();
  L_Details->move(thumb.left() + 4, thumb.top() + 224 - 4 - L_Details->height());
  L_Details->show();
  L_Details->raise();
}

void TF_ZTMAN::RecordRun(const std::string& romPath, const EmulatorRun& run) {
  const std::size_t slash = romPath.rfind('/');
  const std::string archive = slash == std::string::npos ? romPath : romPath.substr(slash + 1);
  const int keep = SelectedGame();
  shelf_->RecordLaunch(archive, run);
  if (shelf_->InUse()) ApplyShelf(keep);
}

void TF_ZTMAN::MGameListDN(QObject*) {
  column_->LineDown();
}

void TF_ZTMAN::MGameListUP(QObject*) {
  column_->LineUp();
}

void TF_ZTMAN::PopZTO(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  // The window has no frame, so its client area starts at its outer top left.
  const fw::TImage* spot = canvas_->Img_ZTO;
  options_->Popup(spot->x() + Left() + x, spot->y() + Top() + y);
}

void TF_ZTMAN::SetZTVars(QObject* sender) {
  options_->Toggle(sender);
}

void TF_ZTMAN::ApplySkinLook(const SkinLook& look) {
  canvas_->ApplyPictures(look);
  if (!look.colours) return;
  // The label is transparent: its colour is kept, not shown.
  SetPaletteColor(L_T, QPalette::Window, look.colours->romCount);
  column_->SetColours(look.colours->title, look.colours->titleActive);
  detailsText_ = look.colours->romCount;
  detailsFrame_ = look.colours->title;
  if (detailsStyled_) SetDetailsColours(L_Details, detailsText_, detailsFrame_);
}
