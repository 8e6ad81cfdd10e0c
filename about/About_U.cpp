/*
 * Builds a small window of credits and refills it from the product constants and the current
 * skin's global strings. The constructor makes the controls at fixed places, and ApplySkinLook
 * stores the skin's highlighted picture and recolours the window and its links. GetInfoz then sets
 * texts and link targets, fits the window to the measured texts and draws the stored picture. That
 * order matters: widths are known only once the texts are set, and the tile needs the final size.
 */
#include "about/About_U.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include "framework/Fonts.h"
#include "support/C_ActLab.h"
#include "support/Product.h"
#include "support/VarConst.h"

// The destructor resets this only when it still points to the window being destroyed, so a newer
// window stays registered.
TF_About* F_About = nullptr;

namespace {

QFont AboutFont() {
  return fw::SansFont(13, true);
}

std::string ProductTitle() {
  return std::string(zt::product::Name) + " v" + zt::product::Version;
}

// Needs a host as well as the scheme, so "https:page" is refused. The placeholder "<None>" has no
// scheme and is refused too.
bool IsWebAddress(const std::string& target) {
  const QUrl url(QString::fromStdString(target));
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// An image whose pixels of the colour of its bottom-left pixel are not drawn
// while it is transparent, so that what lies beneath shows through.
class KeyedImage final : public fw::TImage {
 public:
  KeyedImage(QWidget* parent, const char* name) : fw::TImage(parent, name) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!Transparent()) {
      fw::TImage::paintEvent(event);
      return;
    }
    if (!Picture().HasGraphic()) return;
    // At 32 bits per pixel each row can be read as QRgb values. Writing through scanLine detaches
    // the copy, so the stored picture keeps its own pixels.
    QImage keyed = Picture().DisplayImage().convertToFormat(QImage::Format_ARGB32);
    if (keyed.isNull()) return;
    // Alpha is forced to opaque here and in the comparison, so only red, green and blue decide a
    // match. The key is read before the loop, which clears the bottom-left pixel as well.
    const QRgb key = keyed.pixel(0, keyed.height() - 1) | 0xFF000000u;
    for (int y = 0; y < keyed.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
      for (int x = 0; x < keyed.width(); ++x)
        if ((row[x] | 0xFF000000u) == key) row[x] = 0;
    }
    QPainter painter(this);
    // Limits drawing to the part that needs repainting and that the picture covers; the same
    // rectangle serves as source, so pixels are not scaled.
    const QRect area = event->rect() & keyed.rect();
    if (!area.isEmpty()) painter.drawImage(area.topLeft(), keyed, area);
  }
};

// A QLabel outside a layout does not resize with its text; GetInfoz relies on the new width when
// it measures the credits.
void SetLabelText(QLabel* label, const std::string& text) {
  label->setText(QString::fromStdString(text));
  label->adjustSize();
}

} // namespace

std::string MailToTarget(const std::string& address, const std::string& subject) {
  const QByteArray to = QUrl::toPercentEncoding(QString::fromStdString(address), "@");
  const QByteArray about = QUrl::toPercentEncoding(QString::fromStdString(subject));
  return "mailto:" + to.toStdString() + "?Subject=" + about.toStdString();
}

void LayBackgroundTile(fw::TImage& target, const fw::TBitmap& source, int width, int height) {
  if (source.Empty() || width <= 0 || height <= 0) return;
  fw::TBitmap& canvas = target.CanvasBitmap();
  canvas.SetSize(width, height);
  const int w = source.Width();
  // For a source 640 wide the square starts at x = 513 and ends at the last column, 639.
  const QRect tile(w - 127, 0, 127, 127);
  // The extra step covers the remainder of the division: width 415 gives columns 0 to 4, starting
  // at 0, 128, 256, 384 and 512, so the right edge is reached.
  for (int c = 0; c <= width / 128 + 1; ++c)
    for (int r = 0; r <= height / 128 + 1; ++r) canvas.CopyRect(QRect(128 * c, 128 * r, 128, 128), source, tile);
  target.PictureChanged();
}

TF_About::TF_About() {
  setObjectName("F_About");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("About...");
  SetClientSize(415, 174);
  // Set before the labels are made, so that their adjustSize measures with this font.
  setFont(AboutFont());
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Qt::yellow);
  setPalette(p);

  // Made first because later siblings lie above earlier ones in Qt; the picture, texts and button
  // must cover it.
  Back = new fw::TImage(this, "Back");
  Back->setGeometry(0, 0, 415, 174);
  img = new KeyedImage(this, "img");
  img->setGeometry(8, 11, 160, 100);
  img->SetTransparent(true);

  auto label = [this](const char* name, int x, int y, const char* text) {
    auto* l = new QLabel(this);
    // The skin's name is shown here: as it is, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(QString::fromLatin1(text));
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
  };
  auto link = [this](const char* name, int x, int y) {
    auto* l = new TKvbActiveLabel(this);
    l->setObjectName(name);
    l->move(x, y);
    l->setFont(AboutFont());
    l->SetNotActiveColor(QColor(255, 0, 0));
    l->SetActiveColor(QColor(0, 255, 0));
    l->ShowNotActive();
    l->SetAutoSize(true);
    return l;
  };
  L_T = label("L_T", 176, 8, "Zentrox Manager vX.X");
  L_EMu = label("L_EMu", 176, 24, "for Zentrox vX.X");
  Label1 = label("Label1", 176, 40, "By ");
  KALBY = link("KALBY", 200, 40);
  KALURL = link("KALURL", 176, 56);
  L_CS = label("L_CS", 176, 88, "Current Skin");
  Label3 = label("Label3", 176, 104, "By ");
  KALBYS = link("KALBYS", 200, 104);
  KALURLS = link("KALURLS", 176, 120);

  B_OK = new QPushButton(QStringLiteral("&OK"), this);
  B_OK->setObjectName("B_OK");
  B_OK->setGeometry(160, 144, 75, 25);
  B_OK->setAutoDefault(false);
  connect(B_OK, &QPushButton::clicked, this, [this] { HideWin(B_OK); });
}

TF_About::~TF_About() {
  if (F_About == this) F_About = nullptr;
}

void TF_About::InitAll(QObject*) {
  SetColor(Qt::black);
  Back->setGeometry(rect());
}

void TF_About::GetInfoz(QObject*) {
  const std::string product = ProductTitle();
  SetLabelText(L_T, product);
  SetLabelText(L_EMu, kEmulatorVersionText);
  KALBY->SetCaption(zt::product::Author);
  KALBY->SetCmdExec(MailToTarget(zt::product::AuthorMail, product));
  // No web site to link to: the line names the licence instead.
  KALURL->SetCaption(zt::product::Licence);
  KALURL->SetCmdExec("");
  SetLabelText(L_CS, SkinName.empty() ? std::string("Current Skin") : SkinName);
  KALBYS->SetCaption(SkinAuthor.empty() ? std::string("<None>") : SkinAuthor);
  KALBYS->SetCmdExec(MailToTarget(SkinMail, SkinName + " for " + product));
  const std::string url = SkinURL.empty() ? std::string("<None>") : SkinURL;
  KALURLS->SetCaption(url);
  // The skin's home page link opens web pages only.
  KALURLS->SetCmdExec(IsWebAddress(url) ? url : std::string());

  // As wide as the widest credit, with the picture's margin on both sides.
  int right = 0;
  for (QWidget* w : {static_cast<QWidget*>(L_T), static_cast<QWidget*>(KALBY), static_cast<QWidget*>(KALURL),
                     static_cast<QWidget*>(L_CS), static_cast<QWidget*>(KALBYS), static_cast<QWidget*>(KALURLS)})
    right = std::max(right, w->x() + w->width() + img->x());
  // The left margin of img, 8, is added here a second time: a widest text at x = 176 with width
  // 200 gives right = 384 and a client width of 392.
  const int clientWidth = right + img->x();
  const int clientHeight = height();
  // Read before the resize, to work out the shift that keeps the centre: from 415 to 392 the
  // window moves 11 pixels right.
  const int oldWidth = width();
  SetClientSize(clientWidth, clientHeight);
  Back->setGeometry(0, 0, clientWidth, clientHeight);
  B_OK->move((clientWidth - B_OK->width()) / 2, B_OK->y());

  // The skin's About picture and background tile, from its highlighted picture.
  if (skinPicture_.HasGraphic()) {
    const fw::TBitmap& skin = skinPicture_.Bitmap();
    img->Draw(0, 0, skin);
    LayBackgroundTile(*Back, skin, clientWidth, clientHeight);
  }
  // A shown window keeps its centre where it was.
  if (isVisible() && oldWidth != clientWidth) move(x() - (clientWidth - oldWidth) / 2, y());
}

void TF_About::ApplySkinLook(const SkinLook& look) {
  // Kept as a member because GetInfoz draws it later. A look without a highlighted picture leaves
  // the previous one in place, and one without colours still delivers its picture.
  if (look.highlight) skinPicture_ = *look.highlight;
  if (!look.colours) return;
  SetColor(look.colours->about);
  for (TKvbActiveLabel* link : {KALBY, KALURL, KALBYS, KALURLS}) {
    link->SetNotActiveColor(look.colours->link);
    link->SetActiveColor(look.colours->linkActive);
  }
}

void TF_About::HideWin(QObject*) {
  close();
}

void TF_About::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as on the classic desktop.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With no push button focused, the key goes on to the base form. Otherwise click() runs the
    // button's connected handler, and the base form does not see the key.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
      return;
    }
  }
  fw::TForm::keyPressEvent(event);
}

void TF_About::showEvent(QShowEvent* event) {
  // Centres the window at each show event; GetInfoz corrects the position itself only when the
  // width changes while the window is visible.
  CenterOnScreen();
  fw::TForm::showEvent(event);
}
