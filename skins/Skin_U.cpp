#include "skins/Skin_U.h"

#include <QFont>
#include <QLabel>
#include <QSignalBlocker>
#include <optional>
#include <utility>
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Fonts.h"
#include "framework/Image.h"
#include "framework/NameText.h"
#include "pictures/KvbGif.h"
#include "pictures/KvbJpeg.h"
#include "pictures/PixelResource.h"
#include "platform/FileNames.h"
#include "support/Kvbdelv1.h"
#include "support/SettingsTable.h"
#include "support/SkinLook.h"
#include "support/VarConst.h"

TF_Skin* F_Skin = nullptr;

namespace sk = zt::skins;
namespace pf = zt::platform;

namespace {

QFont SkinWindowFont(bool bold) {
  return fw::SansFont(11, bold);
}

// The skin pictures are kept as 24-bit bitmaps: every copy out of them onto
// the (24-bit) background is then a plain row copy.
void HoldAs24Bit(fw::TImage& image) {
  if (image.Picture().HasGraphic()) image.Picture().Bitmap().ConvertPixels(fw::PixelFormat::pf24bit);
}

// Reads one picture file into `staging` and, once it is read whole, makes it
// `held`'s picture: a file that cannot be read raises its error and leaves
// `held` as it was.
template <class Read>
void TakePicture(fw::TImage& held, fw::TImage& staging, Read&& read) {
  staging.Picture() = held.Picture();
  staging.PictureChanged();
  read(staging);
  HoldAs24Bit(staging);
  held.Picture() = staging.Picture();
}

// Loads the bitmap and then the JPEG of one skin picture, those that exist,
// over `held`'s picture; when the JPEG cannot be read the bitmap stays.
void LoadSkinPicture(fw::TImage& held, fw::TImage& staging, const std::string& folder, const char* bmp,
                     const char* jpg) {
  if (pf::FileExists(folder + bmp))
    TakePicture(held, staging, [&](fw::TImage& image) {
      image.Picture().LoadFromFile(folder + bmp);
      image.PictureChanged();
    });
  if (pf::FileExists(folder + jpg))
    TakePicture(held, staging, [&](fw::TImage& image) { LoadJpegIntoImage(folder + jpg, &image); });
}

// The built-in skin's pictures, as resources.
constexpr const char* kBuiltInNormal = "DEFMAIN";
constexpr const char* kBuiltInHighlight = "DEFMAINO";

// Loads one of the built-in skin's pictures into `held`: lent as the program
// stores it decoded, or else decoded from its GIF resource as above.
void LoadDefaultPicture(fw::TImage& held, fw::TImage& staging, const char* resource) {
  if (const std::optional<fw::TBitmap> stored = LendPixelResource(resource)) {
    held.Picture().SetBitmap(*stored);
    return;
  }
  TakePicture(held, staging, [&](fw::TImage& image) { LoadGifResIntoImage(resource, &image); });
}

} // namespace

TF_Skin::TF_Skin() {
  setObjectName("F_Skin");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("Select Skin");
  SetClientSize(274, 331);
  SetColor(Qt::black);
  setFont(SkinWindowFont(false));
  SetEscapeCloses(true);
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

  // The skin's two pictures, and where each is read before it is taken.
  for (fw::TImage** image : {&normal_, &highlight_, &staging_}) {
    *image = new fw::TImage(this);
    (*image)->SetAutoSize(true);
    (*image)->hide();
  }
}

void TF_Skin::InitAll(QObject*) {
  Settings().Load();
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

SettingsTable TF_Skin::Settings() {
  const QSize screen = fw::ScreenSize();
  SettingsTable table;
  for (const auto& [box, key] : {std::pair{CB_ROP, keys::CB_ROP}, std::pair{CB_ROS, keys::CB_ROS}})
    table.Row(key, [box] { return box->isChecked(); }, [box](bool on) { box->setChecked(on); });
  table.Custom(keys::SX, [this, screen] { move(PlaceAxis(keys::SX, OuterWidth(), screen.width()), y()); },
               [this] { return Left(); });
  table.Custom(keys::SY, [this, screen] { move(x(), PlaceAxis(keys::SY, OuterHeight(), screen.height())); },
               [this] { return Top(); });
  table.Value(keys::Skin, SkinName);
  return table;
}

void TF_Skin::ExitProc(QObject*) {
  std::string why;
  if (!Settings().Save(&why)) throw fw::Exception("The skin window's settings could not be stored: " + why);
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

void TF_Skin::ApplySelected() {
  const int index = SelectedIndex();
  if (index <= 0) {
    ApplyDefault();
    return;
  }
  const std::string name = fw::ItemName(lb->item(index));
  const std::string folder = sk::SkinFolder(SkinsDir, sk::UserSkinsDir(), name);

  // A picture that cannot be read ends the application there: the windows
  // are told how far it got before the error goes on.
  SkinLook look;
  look.normal = &normal_->Picture();
  look.highlight = &highlight_->Picture();
  // A picture the skin lacks is the built-in skin's, so that a skin of a
  // description alone never shows a white window or another skin's picture.
  auto readOrTell = [&](fw::TImage& held, const char* bmp, const char* jpg, const char* builtIn) {
    try {
      if (!pf::FileExists(folder + bmp) && !pf::FileExists(folder + jpg))
        LoadDefaultPicture(held, *staging_, builtIn);
      else
        LoadSkinPicture(held, *staging_, folder, bmp, jpg);
    } catch (...) {
      emit SkinApplied(look);
      throw;
    }
  };
  readOrTell(*normal_, sk::NormalBmp, sk::NormalJpg, kBuiltInNormal);
  look.normalRead = true;
  readOrTell(*highlight_, sk::HighlightBmp, sk::HighlightJpg, kBuiltInHighlight);

  SkinName = name;
  SkinAuthor = sk::UnnamedAuthor;
  SkinMail.clear();
  SkinURL.clear();
  if (pf::FileExists(folder + sk::DescriptionFile)) {
    const sk::SkinDescription d = sk::ReadDescription(folder + sk::DescriptionFile);
    SkinAuthor = d.author;
    SkinMail = d.mail;
    SkinURL = d.url;
    look.colours = SkinColours{ToQColor(d.romCount), ToQColor(d.title), ToQColor(d.titleActive),
                               ToQColor(d.about),    ToQColor(d.link),  ToQColor(d.linkActive)};
  }
  look.tiles = true;
  emit SkinApplied(look);
}

void TF_Skin::ApplyDefault() {
  LoadDefaultPicture(*normal_, *staging_, kBuiltInNormal);
  LoadDefaultPicture(*highlight_, *staging_, kBuiltInHighlight);
  SkinName = sk::NoSkinName;
  SkinAuthor = sk::NoSkinName;
  SkinMail.clear();
  SkinURL.clear();
  SkinLook look;
  look.normal = &normal_->Picture();
  look.highlight = &highlight_->Picture();
  look.normalRead = true;
  emit SkinApplied(look);
}
