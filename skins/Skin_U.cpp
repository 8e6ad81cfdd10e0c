#include "skins/Skin_U.h"

#include <QFont>
#include <QLabel>
#include <QSignalBlocker>
#include "about/About_U.h"
#include "app/VarConst.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "framework/Image.h"
#include "framework/NameText.h"
#include "platform/FileNames.h"
#include "snapshots/KvbGif.h"
#include "snapshots/KvbJpeg.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "support/Kvbdelv1.h"
#include "support/RegSave.h"

TF_Skin* F_Skin = nullptr;

namespace sk = zt::skins;
namespace pf = zt::platform;

namespace {

QFont SkinWindowFont(bool bold) {
  return fw::SansFont(11, bold);
}

void SetPaletteColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(role, color);
  w->setPalette(p);
}

// The skin pictures are kept as 24-bit bitmaps: every copy out of them onto
// the (24-bit) background is then a plain row copy.
void HoldAs24Bit(fw::TImage* image) {
  if (!image->Picture().HasGraphic()) return;
  fw::TBitmap& bitmap = image->Picture().Bitmap();
  if (!bitmap.Empty() && bitmap.GetPixelFormat() != fw::PixelFormat::pf24bit)
    bitmap.SetPixelFormat(fw::PixelFormat::pf24bit);
  image->PictureChanged();
}

// The framework's picture loader; the image keeps its picture when the file is bad.
void LoadPicture(fw::TImage* image, const std::string& fileName) {
  image->Picture().LoadFromFile(fileName);
  image->PictureChanged();
}

// Loads the bitmap and then the JPEG of one skin picture, those that exist.
void LoadSkinPicture(fw::TImage* image, const std::string& folder, const char* bmp, const char* jpg) {
  if (pf::FileExists(folder + bmp)) LoadPicture(image, folder + bmp);
  if (pf::FileExists(folder + jpg)) LoadJpegIntoImage(folder + jpg, image);
  HoldAs24Bit(image);
}

} // namespace

TF_Skin::TF_Skin() {
  setObjectName("F_Skin");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("Select Skin");
  SetClientSize(274, 331);
  SetColor(Qt::black);
  setFont(SkinWindowFont(false));
  lb = new QListWidget(this);
  lb->setObjectName("lb");
  lb->setGeometry(8, 8, 257, 233);
  lb->setSelectionMode(QAbstractItemView::SingleSelection);
  lb->setUniformItemSizes(true);
  CB_ROS = new QCheckBox("Select Random Skin on Start", this);
  CB_ROS->setObjectName("CB_ROS");
  CB_ROS->setGeometry(8, 248, 257, 17);
  CB_ROP = new QCheckBox("Select Random Skin on Play", this);
  CB_ROP->setObjectName("CB_ROP");
  CB_ROP->setGeometry(8, 272, 257, 17);
  for (QCheckBox* box : {CB_ROS, CB_ROP}) {
    box->setFont(SkinWindowFont(true));
    SetPaletteColor(box, QPalette::WindowText, QColor(255, 255, 0));
  }
  B_OK = new QPushButton("&OK", this);
  B_OK->setObjectName("B_OK");
  B_OK->setGeometry(8, 296, 257, 25);

  // Choosing an entry, with the mouse or the keys, applies it at once. The
  // selection (not the current item, which focus alone may set) is what counts.
  connect(lb, &QListWidget::itemSelectionChanged, this, [this] {
    if (SelectedIndex() >= 0) ApplySkin(lb);
  });
  connect(B_OK, &QPushButton::clicked, this, [this] { CloseSkin(B_OK); });
}

void TF_Skin::InitAll(QObject*) {
  const QSize screen = fw::ScreenSize();
  move(PlaceAxis("SX", OuterWidth(), screen.width()), PlaceAxis("SY", OuterHeight(), screen.height()));
  SkinName = RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "Skin", "");
  CB_ROS->setChecked(RegReadBool(HKEY_CURRENT_USER, ZtRegKey, CB_ROS->objectName().toStdString(), false));
  CB_ROP->setChecked(RegReadBool(HKEY_CURRENT_USER, ZtRegKey, CB_ROP->objectName().toStdString(), false));
  SetColor(Qt::black);
  Update(this);
  Randomize();
  if (lb->count() > 1 && CB_ROS->isChecked()) {
    RandomPick();
    SkinName = fw::ItemName(lb->item(SelectedIndex()));
    ApplySkin(this);
    return;
  }
  // Every entry that matches is applied; the last one stays.
  bool matched = false;
  const std::string wanted = UpperText(SkinName);
  for (int i = 0; i < lb->count(); ++i) {
    if (UpperText(fw::ItemName(lb->item(i))) != wanted) continue;
    Select(i);
    ApplySkin(this);
    matched = true;
  }
  if (!matched) SetNoSkin();
}

void TF_Skin::Update(QObject*) {
  // A message box of a first call re-activates the window; that second call waits.
  if (updating_) return;
  updating_ = true;
  // Skins beside the program and the user's own: only when neither folder is there.
  const std::string userSkins = sk::UserSkinsDir();
  if (!pf::DirExists(SkinsDir) && !pf::DirExists(userSkins)) {
    fw::ShowMessage("Skins folder Not Found!");
    hide();
  }
  {
    const QSignalBlocker quiet(lb);
    lb->clear();
    for (const std::string& name : sk::SkinList(SkinsDir, userSkins)) {
      auto* item = new QListWidgetItem(lb);
      fw::SetItemName(item, name);
      item->setSizeHint(QSize(0, 13));
    }
    lb->setCurrentRow(-1);
    lb->clearSelection();
  }
  updating_ = false;
}

void TF_Skin::ExitProc(QObject*) {
  TRegSave save(HKEY_CURRENT_USER, ZtRegKey);
  save.Bool(CB_ROP->objectName().toStdString(), CB_ROP->isChecked());
  save.Bool(CB_ROS->objectName().toStdString(), CB_ROS->isChecked());
  save.Int("SX", Left());
  save.Int("SY", Top());
  save.Str("Skin", SkinName);
  save.Write();
}

void TF_Skin::CloseSkin(QObject*) {
  hide();
}

int TF_Skin::SelectedIndex() const {
  const QList<QListWidgetItem*> chosen = lb->selectedItems();
  return chosen.isEmpty() ? -1 : lb->row(chosen.front());
}

void TF_Skin::Select(int index) {
  const QSignalBlocker quiet(lb);
  lb->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TF_Skin::Randomize() {
  random_.Reseed();
}

void TF_Skin::RandomPick() {
  Select(sk::RandomPickIndex(random_.Next(), lb->count()));
}

bool TF_Skin::RandomSkinOnPlay() {
  bool picked = false;
  fw::Guarded([&] {
    Randomize();
    Update(this);
    if (lb->count() > 1 && CB_ROP->isChecked()) {
      RandomPick();
      SkinName = fw::ItemName(lb->item(SelectedIndex()));
      picked = true;
      ApplySkin(this);
    }
  });
  return picked;
}

void TF_Skin::ApplySkin(QObject*) {
  fw::Guarded([this] { ApplySelected(); });
}

void TF_Skin::SetNoSkin() {
  fw::Guarded([this] { ApplyDefault(); });
}

void TF_Skin::DrawBackground() {
  fw::TImage* back = F_ZTMAN->back;
  fw::TBitmap& shown = back->CanvasBitmap();
  if (!shown.Empty() && shown.GetPixelFormat() != fw::PixelFormat::pf24bit)
    shown.SetPixelFormat(fw::PixelFormat::pf24bit);
  if (const fw::TBitmap* normal = F_ZTMAN->Imgh2->Picture().BitmapIfAny()) back->Draw(0, 0, *normal);
  else back->PictureChanged();
}

void TF_Skin::ApplySelected() {
  const int index = SelectedIndex();
  if (index <= 0) {
    ApplyDefault();
    return;
  }
  const std::string name = fw::ItemName(lb->item(index));
  const std::string folder = sk::SkinFolder(SkinsDir, sk::UserSkinsDir(), name);

  LoadSkinPicture(F_ZTMAN->Imgh2, folder, sk::NormalBmp, sk::NormalJpg);
  DrawBackground();
  LoadSkinPicture(F_ZTMAN->ImgH, folder, sk::HighlightBmp, sk::HighlightJpg);

  SkinName = name;
  SkinAuthor = sk::UnnamedAuthor;
  SkinMail.clear();
  SkinURL.clear();
  if (pf::FileExists(folder + sk::DescriptionFile)) ApplyDescription(sk::ReadDescription(folder + sk::DescriptionFile));

  LayTiles();
}

void TF_Skin::ApplyDescription(const sk::SkinDescription& d) {
  SkinAuthor = d.author;
  SkinMail = d.mail;
  SkinURL = d.url;
  // The label is transparent: its colour is kept, not shown.
  SetPaletteColor(F_ZTMAN->L_T, QPalette::Window, sk::ToQColor(d.romCount));

  TKvbActiveLabel* top = TitleLabels[0];
  if (top) {
    top->SetNotActiveColor(sk::ToQColor(d.title));
    top->SetActiveColor(sk::ToQColor(d.titleActive));
    for (size_t i = 1; i < TitleLabels.size(); ++i) {
      if (!TitleLabels[i]) continue;
      TitleLabels[i]->SetNotActiveColor(top->NotActiveColor());
      TitleLabels[i]->SetActiveColor(top->ActiveColor());
    }
  }

  F_About->SetColor(sk::ToQColor(d.about));
  F_About->KALBY->SetNotActiveColor(sk::ToQColor(d.link));
  F_About->KALBY->SetActiveColor(sk::ToQColor(d.linkActive));
  for (TKvbActiveLabel* link : {F_About->KALURL, F_About->KALBYS, F_About->KALURLS}) {
    link->SetNotActiveColor(F_About->KALBY->NotActiveColor());
    link->SetActiveColor(F_About->KALBY->ActiveColor());
  }
}

void TF_Skin::LayTiles() {
  fw::TImage* viewer = F_PIC->Back;
  const fw::TBitmap none;
  const fw::TBitmap* picture = F_ZTMAN->ImgH->Picture().BitmapIfAny();
  const fw::TBitmap& highlight = picture ? *picture : none;
  sk::LayBackgroundTile(viewer->CanvasBitmap(), highlight, highlight.Width(), F_PIC->width(), F_PIC->height());
  viewer->PictureChanged();
  F_PIC_SEL->Back->Draw(0, 0, viewer->CanvasBitmap());
  SetPaletteColor(F_PIC_SEL->L_S, QPalette::WindowText, F_About->Color());
}

void TF_Skin::ApplyDefault() {
  LoadGifResIntoImage("DEFMAIN", F_ZTMAN->Imgh2);
  LoadGifResIntoImage("DEFMAINO", F_ZTMAN->ImgH);
  HoldAs24Bit(F_ZTMAN->Imgh2);
  HoldAs24Bit(F_ZTMAN->ImgH);
  DrawBackground();
  SkinName = sk::NoSkinName;
  SkinAuthor = sk::NoSkinName;
  SkinMail.clear();
  SkinURL.clear();
}
