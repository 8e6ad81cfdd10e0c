#include "snapshots/SShot_U.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Fonts.h"
#include "framework/Trash.h"
#include "pictures/KvbGif.h"
#include "pictures/KvbJpeg.h"
#include "platform/FileNames.h"
#include "snapshots/SSSel_U.h"
#include "support/Kvbdelv1.h"
#include "support/RegSave.h"
#include "support/SettingsKeys.h"
#include "support/Product.h"
#include "support/VarConst.h"

TF_PIC* F_PIC = nullptr;

namespace {

constexpr const char* kChooseHint = "Choose a screenshot. Right-click for Save, Delete and Thumbnail";
// The game titles' colours before a skin sets its own.
const QColor kTitleColour(255, 0, 0);
const QColor kTitleActiveColour(255, 255, 0);
constexpr const char* kNothingToSave = "There is no picture to save: choose a screenshot first.";

constexpr uint8_t kJpegQuality = 75;

QFont ViewerFont() {
  return fw::SansFont(11);
}

// The right button opens the menu over the list without touching its
// selection, so the menu acts on what was selected before.
class KeepSelectionOnRightButton final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      default:
        return false;
    }
  }
};

} // namespace

bool TSaveDialog::Execute() {
  fw::FileDialogOptions options;
  options.filter = Filter;
  options.defaultExt = DefaultExt;
  options.fileName = FileName;
  const std::optional<std::string> chosen = fw::Dialogs().SaveFile(owner_, options);
  if (!chosen || chosen->empty()) return false;
  FileName = *chosen;
  return true;
}

// The main window goes last and still handles pointer events while its work
// folder is removed: it must not reach a viewer that is gone.
TF_PIC::~TF_PIC() {
  if (F_PIC == this) F_PIC = nullptr;
}

TF_PIC::TF_PIC() : SD(this) {
  setObjectName("F_PIC");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("SnapShot");
  SetClientSize(486, 241);
  setFont(ViewerFont());
  SetEscapeCloses(true);

  Back = new fw::TImage(this, "Back");
  Back->setGeometry(0, 0, 486, 241);
  img = new fw::TImage(this, "img");
  img->setGeometry(8, 8, 320, 224);
  flb = new fw::TFileListBox(this, "flb");
  flb->setGeometry(336, 8, 145, 225);
  flb->SetItemHeight(13);
  flb->SetMask("*.bmp");
  flb->SetMultiSelect(true);
  flb->SetNaturalOrder(true);
  flb->setFocusPolicy(Qt::StrongFocus);

  // Until a screenshot is chosen, the picture area says what to do.
  hint_ = new QLabel(this);
  hint_->setObjectName("hint");
  hint_->setTextFormat(Qt::PlainText);
  hint_->setText(QString::fromLatin1(kChooseHint));
  hint_->setWordWrap(true);
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setGeometry(img->geometry());
  hint_->setFrameStyle(QFrame::Box | QFrame::Plain);
  hint_->setMargin(24);
  hint_->setFont(fw::SansFont(13));
  hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetListColours(kTitleColour, kTitleActiveColour);

  // LoadPic depends only on the current item; the list's own change signal
  // comes twice for one click, which would load (and report a bad file) twice.
  connect(flb, &QListWidget::currentRowChanged, this, [this](int) { LoadPic(flb); });

  CreateMenu();
}

void TF_PIC::CreateMenu() {
  PopSS = new fw::TPopupMenu(this, "PopSS");
  M_AATFSG = PopSS->AddItem("M_AATFSG", "Assign as Thumb for Selected Game", QKeySequence(Qt::ALT | Qt::Key_T));
  M_SAJ = PopSS->AddItem("M_SAJ", "Save as Jpeg", QKeySequence(Qt::ALT | Qt::Key_J));
  SaveasGif1 = PopSS->AddItem("SaveasGif1", "Save as Gif", QKeySequence(Qt::ALT | Qt::Key_G));
  M_Delete = PopSS->AddItem("M_Delete", "Delete", QKeySequence(Qt::Key_Delete));
  // The keys work while this window has the focus, menu shown or not.
  for (fw::TMenuItem* item : {M_AATFSG, M_SAJ, SaveasGif1, M_Delete}) {
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
  }
  connect(M_AATFSG, &fw::TMenuItem::Click, this, &TF_PIC::MakeThumb);
  connect(M_SAJ, &fw::TMenuItem::Click, this, &TF_PIC::SaveAsJpeg);
  connect(SaveasGif1, &fw::TMenuItem::Click, this, &TF_PIC::SaveAsGif);
  connect(M_Delete, &fw::TMenuItem::Click, this, &TF_PIC::DelPic);

  // The right button opens the menu on the window (its background included),
  // the picture and the list.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupAt(mapToGlobal(at)); });
  img->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(img, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupAt(img->mapToGlobal(at)); });
  flb->setContextMenuPolicy(Qt::CustomContextMenu);
  flb->viewport()->installEventFilter(new KeepSelectionOnRightButton(flb));
  connect(flb, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupAt(flb->viewport()->mapToGlobal(at)); });
}

void TF_PIC::SetListColours(const QColor& text, const QColor& selected) {
  // The list lies on the window's black, in the colours of the game titles.
  QPalette palette = flb->palette();
  palette.setColor(QPalette::Base, Qt::black);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Highlight, selected);
  palette.setColor(QPalette::HighlightedText, Qt::black);
  flb->setPalette(palette);
  fw::SetTextColor(hint_, text);
}

void TF_PIC::ApplySkinLook(const SkinLook& look) {
  if (look.colours) SetListColours(look.colours->title, look.colours->titleActive);
  if (!look.tiles || !look.highlight) return;
  const fw::TBitmap none;
  const fw::TBitmap* picture = look.highlight->BitmapIfAny();
  const fw::TBitmap& highlight = picture ? *picture : none;
  LayBackgroundTile(Back->CanvasBitmap(), highlight, highlight.Width(), width(), height());
  Back->PictureChanged();
  emit BackgroundLaid(Back->CanvasBitmap());
}

void TF_PIC::PopupAt(const QPoint& global) {
  PopSS->Popup(global.x(), global.y());
}

void TF_PIC::InitAll(QObject*) {
  Back->lower();
  Back->setGeometry(rect());
  const QSize screen = fw::ScreenSize();
  move(PlaceAxis(keys::FX, OuterWidth(), screen.width()), PlaceAxis(keys::FY, OuterHeight(), screen.height()));
  SetColor(Qt::black);
}

void TF_PIC::ExitProc(QObject*) {
  TRegSave save(HKEY_CURRENT_USER, ZtRegKey);
  save.Put(keys::FX, Left());
  save.Put(keys::FY, Top());
  std::string why;
  if (!save.Write(&why)) throw fw::Exception("The snapshot viewer's place could not be stored: " + why);
}

void TF_PIC::ReadList() {
  // An empty setting keeps the folder the list is on.
  if (!SnapShotDir.empty()) flb->SetDirectory(SnapShotDir);
  else flb->Update();
  // No current item after a read, and none made up when the list next takes
  // the focus: that would load the first file over the picture being shown.
  flb->setCurrentIndex(QModelIndex());
}

void TF_PIC::Update(QObject*) {
  fw::Guarded([this] { ReadList(); });
}

void TF_PIC::LoadPic(QObject*) {
  const int i = flb->ItemIndex();
  if (i < 0 || i >= flb->Count()) return;
  const std::string path = SnapShotDir + flb->Name(i);
  if (!zt::platform::FileExists(path)) return;
  // A file that cannot be read leaves the picture as it was.
  fw::Guarded([&] {
    img->Picture().LoadFromFile(path);
    img->PictureChanged();
    shownName_ = flb->Name(i);
    hint_->hide();
  });
}

bool TF_PIC::HasPictureToSave() {
  if (img->Picture().HasGraphic() && img->Picture().Width() > 0 && img->Picture().Height() > 0) return true;
  fw::ShowMessage(kNothingToSave);
  return false;
}

std::string TF_PIC::ProposedName(const std::string& extension) const {
  if (shownName_.empty()) return {};
  const size_t dot = shownName_.rfind('.');
  const std::string name = (dot == std::string::npos || dot == 0 ? shownName_ : shownName_.substr(0, dot)) + "." + extension;
  // In the folder saved into last, when there was one.
  const size_t slash = SD.FileName.rfind('/');
  return slash == std::string::npos ? name : SD.FileName.substr(0, slash + 1) + name;
}

void TF_PIC::MakeThumb(QObject*) {
  fw::CreateLaterForms();  // asked for before the first paint made it
  F_PIC_SEL->ShowModal();
}

void TF_PIC::SaveAsJpeg(QObject*) {
  if (!HasPictureToSave()) return;
  SD.Filter = "Jpeg Image|*.jpg";
  SD.DefaultExt = "JpG";
  SD.FileName = ProposedName(SD.DefaultExt);
  if (!SD.Execute()) return;
  fw::Guarded([this] { SaveBitmapAsJpeg(SD.FileName, img->Picture().Bitmap(), kJpegQuality); });
}

void TF_PIC::SaveAsGif(QObject*) {
  if (!HasPictureToSave()) return;
  SD.Filter = "GIF Image|*.Gif";
  SD.DefaultExt = "GiF";
  SD.FileName = ProposedName(SD.DefaultExt);
  if (!SD.Execute()) return;
  const std::string comment = std::string("Zentrox Manager v1.0 - ") + zt::product::HomePage;
  // A screenshot of more colours than a GIF holds is reduced to 256 first.
  fw::Guarded([&] {
    if (!SaveBitmapAsGif(WithGifColors(img->Picture().Bitmap()), SD.FileName, false, false, 0, comment))
      throw fw::Exception("The picture could not be saved as " + SD.FileName + ": the GIF encoder failed");
  });
}

void TF_PIC::DelPic(QObject*) {
  if (flb->ItemIndex() < 0 || flb->Count() == 0) return;
  // Into the desktop's trash, so that a mistaken delete can be undone.
  std::vector<int> gone, untrashed;
  for (const int row : flb->SelectedIndexes()) {
    const std::string path = ListedPath(row);
    // As the Windows delete does, a read-only file stays.
    const unsigned attrs = zt::platform::GetAttributes(path);
    if (attrs == 0 || (attrs & (zt::platform::faDirectory | zt::platform::faReadOnly))) continue;
    (fw::MoveToTrash(path) ? gone : untrashed).push_back(row);
  }
  // Where there is no trash, the files go for good only when the user says so.
  if (!untrashed.empty()) {
    std::string names;
    for (const int row : untrashed) names += "\r\n" + ListedPath(row);
    const std::string question = "There is no trash to move " +
                                 std::string(untrashed.size() == 1 ? "this screenshot" : "these screenshots") +
                                 " into:" + names + "\r\n\r\nDelete " +
                                 (untrashed.size() == 1 ? "it" : "them") + " for good?";
    if (fw::Dialogs().MessageBox(this, fw::Application ? fw::Application->Title : std::string(), question,
                                 fw::Buttons::YesNo, fw::Icon::Warning) == fw::mrYes)
      for (const int row : untrashed)
        if (zt::platform::DeleteFileNormal(ListedPath(row))) gone.push_back(row);
  }
  // The files gone leave the list; the folder is not read again, which would
  // take as long as its first read (it may hold 65,000 snapshots). The list
  // ends as after a read: no current item, none selected.
  flb->RemoveNames(gone);
  flb->setCurrentIndex(QModelIndex());
  flb->clearSelection();
}

std::string TF_PIC::ListedPath(int row) const {
  // The file as listed: the folder as found on disk, the name as stored.
  return flb->Directory() + "/" + flb->Name(row);
}
