#include "snapshots/SSSel_U.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QWindow>
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "framework/NameText.h"
#include "pictures/KvbGif.h"
#include "platform/FileNames.h"
#include "snapshots/SShot_U.h"
#include "support/GameTitle.h"
#include "support/Product.h"
#include "support/VarConst.h"

TF_PIC_SEL* F_PIC_SEL = nullptr;

namespace {

constexpr int kItemHeight = 16;

// Where the form's font is missing, a wider stand-in may not fit the label's
// fixed width: step its size down until the caption fits.
void FitCaption(QLabel* label) {
  QFont font = label->font();
  while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  label->setFont(font);
}

} // namespace

TF_PIC_SEL::TF_PIC_SEL() {
  setObjectName("F_PIC_SEL");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("ZTMan");
  SetClientSize(225, 96);
  setFont(fw::SansFont(11, false));
  SetEscapeCloses(true);

  Back = new fw::TImage(this, "Back");
  Back->setGeometry(0, 0, 225, 96);

  L_S = new QLabel(this);
  L_S->setTextFormat(Qt::PlainText);
  L_S->setText("Select Game for this Snapshot");
  L_S->setObjectName("L_S");
  L_S->setGeometry(8, 8, 209, 16);
  L_S->setAlignment(Qt::AlignCenter);
  L_S->setFont(fw::SansFont(13, true));
  L_S->setAutoFillBackground(false);  // the skin's background shows through
  FitCaption(L_S);

  CB_GAME = new QComboBox(this);
  CB_GAME->setObjectName("CB_GAME");
  CB_GAME->setGeometry(8, 32, 209, 22);
  CB_GAME->setEditable(false);
  QPalette face = CB_GAME->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  CB_GAME->setPalette(face);
  CB_GAME->view()->setPalette(face);

  B_OK = new QPushButton("&OK", this);
  B_OK->setObjectName("B_OK");
  B_OK->setGeometry(8, 64, 97, 25);
  B_OK->setFont(fw::SansFont(13, true));
  B_CANCEL = new QPushButton("&CANCEL", this);
  B_CANCEL->setObjectName("B_CANCEL");
  B_CANCEL->setGeometry(120, 63, 99, 25);
  B_CANCEL->setFont(fw::SansFont(13, true));

  setTabOrder(CB_GAME, B_OK);
  setTabOrder(B_OK, B_CANCEL);

  connect(B_OK, &QPushButton::clicked, this, [this] { SaveThumb(B_OK); });
  connect(B_CANCEL, &QPushButton::clicked, this, [this] { HideProc(B_CANCEL); });
}

void TF_PIC_SEL::InitAll(QObject*) {
  Back->setGeometry(rect());
  Back->lower();
}

void TF_PIC_SEL::showEvent(QShowEvent* event) {
  CenterOnScreen();  // each time it is shown
  // Kept above the window it was opened from, as a dialog of it.
  QWidget* opener = QApplication::activeWindow();
  if (windowHandle() && opener && opener != this && opener->windowHandle())
    windowHandle()->setTransientParent(opener->windowHandle());
  fw::TForm::showEvent(event);
}

void TF_PIC_SEL::Update(QObject*) {
  // A snapshot folder that cannot be entered stops here, titles not rebuilt.
  fw::Guarded([this] {
    F_PIC->ReadList();
    CB_GAME->clear();
    CB_GAME->setCurrentIndex(-1);
    fileTitles_.clear();
    if (!gameNames_) return;
    const std::string shotGame = shotGame_ ? shotGame_() : std::string();
    int preselect = 0;
    for (const std::string& name : gameNames_()) {
      if (name == shotGame) preselect = CB_GAME->count();
      fileTitles_.push_back(GameTitle(name));
      fw::AddComboName(CB_GAME, shownTitle_ ? shownTitle_(name) : fileTitles_.back());
      CB_GAME->setItemData(CB_GAME->count() - 1, QSize(0, kItemHeight), Qt::SizeHintRole);
    }
    if (CB_GAME->count() > 0) CB_GAME->setCurrentIndex(preselect);
  });
}

std::string TF_PIC_SEL::ThumbComment(const std::string& title) {
  return std::string("Zentrox Manager v1.0 (") + zt::product::HomePage + ") - " + title + " SnapShot";
}

void TF_PIC_SEL::SaveThumb(QObject*) {
  if (CB_GAME->currentIndex() < 0) {  // the ROM list was empty
    HideProc(this);
    return;
  }
  const int item = CB_GAME->currentIndex();
  const std::string title = item < int(fileTitles_.size()) ? fileTitles_[std::size_t(item)] : fw::CurrentComboName(CB_GAME);
  fw::Guarded([&] {
    // The name is matched without regard to case, as the thumbnail display
    // finds it, so an existing thumbnail of another letter case is the one
    // overwritten.
    const std::string thumb = zt::platform::ResolveCase(ThumbDir + title + ".GiF");
    if (SaveBitmapAsGif(F_PIC->img->Picture().Bitmap(), thumb, false, false, 0, ThumbComment(title)))
      fw::ShowMessage(" Thumb for " + title + " Done!");
  });
}

void TF_PIC_SEL::ShowSkinBackground(const fw::TBitmap& background, const QColor& heading) {
  Back->Draw(0, 0, background);
  QPalette p = L_S->palette();
  p.setColor(QPalette::WindowText, heading);
  L_S->setPalette(p);
}

void TF_PIC_SEL::HideProc(QObject*) {
  close();
}
