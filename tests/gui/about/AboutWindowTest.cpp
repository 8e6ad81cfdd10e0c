// The About box: texts and link targets for the skins, the width from the
// labels, the centred button, the skin's picture and tile, the modal display.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include "framework/Shell.h"
#include "platform/SettingsHive.h"
#include "skins/Skin_U.h"
#include "support/C_ActLab.h"
#include "support/Product.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;

namespace {

const std::string kProduct = "Zentrox Manager v1.0";

std::string Text(QLabel* label) {
  return label->text().toStdString();
}

// Sets only the four globals. The About box takes them up when GetInfoz runs, so a test calls this
// first and GetInfoz after it. The globals outlive a test, so a test that depends on them sets all
// four.
void SetSkin(const std::string& name, const std::string& author, const std::string& mail, const std::string& url) {
  SkinName = name;
  SkinAuthor = author;
  SkinMail = mail;
  SkinURL = url;
}

// A highlighted picture whose About corner, tile square and rest differ.
fw::TBitmap SkinSheet(int width = 640, int height = 434) {
  // White marks whatever lies outside the two coloured areas. Neither area can produce white
  // itself: the corner has blue 7, the square has red 200. A white pixel in a result therefore
  // means that the wrong part of the sheet was taken.
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) sheet.setPixelColor(x, y, QColor(x, y, 7));
  // The square is 127 x 127 at the top right, with green counting columns and blue counting rows
  // in steps of 2, so its last pixel is (200, 252, 252). It is painted after the corner and wins
  // where they overlap: on a sheet 200 wide it begins at column 73, inside the 160 columns of the
  // corner.
  for (int y = 0; y < 127; ++y)
    for (int x = width - 127; x < width; ++x) sheet.setPixelColor(x, y, QColor(200, (x - (width - 127)) * 2, y * 2));
  return fw::TBitmap(sheet);
}

// Applies `sheet` as the highlighted picture of a skin, as the skin window does.
void PutSkinSheet(const fw::TBitmap& sheet) {
  // The look carries just a pointer to this local picture, so the pointer is good only until this
  // function returns.
  fw::TPicture highlight;
  highlight.SetBitmap(sheet);
  SkinLook look;
  look.highlight = &highlight;
  emit F_Skin->SkinApplied(look);
}

// Takes the right edge as x + width, one past the last pixel, so that adding the margins gives a
// window width directly. The fixed "By " labels and L_EMu are not counted.
int RightmostCredit() {
  int right = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{F_About->L_T, F_About->KALBY, F_About->KALURL, F_About->L_CS,
                                                    F_About->KALBYS, F_About->KALURLS})
    right = std::max(right, w->x() + w->width());
  return right;
}

class AboutWindow : public ::testing::Test {
 protected:
  // Runs before the test body makes its ProgramWindows, so settings stored by an earlier test are
  // gone by then. The result of the removal is ignored because there may be no file yet.
  void SetUp() override {
    TestApp();
    std::remove(zt::platform::HivePath().c_str());
  }
};

// Checks the form as designed, before GetInfoz has laid it out. The button shows the difference:
// it stands at x 160 here, while centring it in the 415 pixels would give (415 - 75) / 2 = 170.
TEST_F(AboutWindow, ControlsOfTheForm) {
  ProgramWindows windows;
  EXPECT_EQ(F_About->Caption(), "About...");
  EXPECT_EQ(F_About->Color(), QColor(Qt::black));
  EXPECT_EQ(F_About->img->geometry(), QRect(8, 11, 160, 100));
  EXPECT_TRUE(F_About->img->Transparent());
  EXPECT_EQ(F_About->Back->geometry(), QRect(0, 0, 415, 174));
  EXPECT_EQ(F_About->L_T->pos(), QPoint(176, 8));
  EXPECT_EQ(F_About->L_EMu->pos(), QPoint(176, 24));
  EXPECT_EQ(Text(F_About->Label1), "By ");
  EXPECT_EQ(F_About->KALBY->pos(), QPoint(200, 40));
  EXPECT_EQ(F_About->KALURL->pos(), QPoint(176, 56));
  EXPECT_EQ(F_About->L_CS->pos(), QPoint(176, 88));
  EXPECT_EQ(Text(F_About->Label3), "By ");
  EXPECT_EQ(F_About->KALBYS->pos(), QPoint(200, 104));
  EXPECT_EQ(F_About->KALURLS->pos(), QPoint(176, 120));
  EXPECT_EQ(F_About->B_OK->geometry(), QRect(160, 144, 75, 25));
  EXPECT_EQ(F_About->B_OK->text(), "&OK");
  for (TKvbActiveLabel* link : {F_About->KALBY, F_About->KALURL, F_About->KALBYS, F_About->KALURLS}) {
    EXPECT_TRUE(link->font().bold());
    EXPECT_EQ(link->font().pixelSize(), 13);
  }
  EXPECT_EQ(F_About->L_T->palette().color(QPalette::WindowText), QColor(Qt::yellow));
  EXPECT_TRUE(F_About->L_T->font().bold());
}

TEST_F(AboutWindow, DefaultSkinTextsTargetsAndWidth) {
  ProgramWindows windows;
  SetSkin("<none>", "<none>", "", "");
  F_About->GetInfoz(F_About);

  EXPECT_EQ(Text(F_About->L_T), kProduct);
  EXPECT_EQ(Text(F_About->L_EMu), "for Zentrox v2.0d");
  EXPECT_EQ(F_About->KALBY->Caption(), zt::product::Author);
  EXPECT_EQ(F_About->KALBY->CmdExec(),
            std::string("mailto:") + zt::product::AuthorMail + "?Subject=Zentrox%20Manager%20v1.0");
  EXPECT_EQ(F_About->KALURL->Caption(), "Free software under the MIT License");
  EXPECT_EQ(F_About->KALURL->CmdExec(), "");
  EXPECT_EQ(Text(F_About->L_CS), "<none>");
  EXPECT_EQ(F_About->KALBYS->Caption(), "<none>");
  // An empty address still gives a mailto target, with nothing before the query. The angle
  // brackets of the name are percent-encoded as %3C and %3E.
  EXPECT_EQ(F_About->KALBYS->CmdExec(), "mailto:?Subject=%3Cnone%3E%20for%20Zentrox%20Manager%20v1.0");
  EXPECT_EQ(F_About->KALURLS->Caption(), "<None>");
  EXPECT_EQ(F_About->KALURLS->CmdExec(), "");  // "<None>" is no page to open

  // The author's link opens the mail program; the licence line is no link.
  EXPECT_TRUE(fw::IsOpenableTarget(F_About->KALBY->CmdExec()));

  // Rightmost credit plus the picture's margin twice; the button centred.
  const int width = RightmostCredit() + 16;
  // Label widths depend on the font in use, so the expected width is computed from the labels as
  // laid out and not written as a number.
  EXPECT_EQ(F_About->width(), width);
  EXPECT_EQ(F_About->height(), 174);
  EXPECT_EQ(F_About->Back->geometry(), QRect(0, 0, width, 174));
  EXPECT_EQ(F_About->B_OK->x(), (width - 75) / 2);
  EXPECT_EQ(F_About->B_OK->y(), 144);
  // The labels size themselves to their texts.
  EXPECT_EQ(F_About->L_CS->width(), F_About->L_CS->sizeHint().width());
  EXPECT_EQ(F_About->KALBYS->width(), F_About->KALBYS->sizeHint().width());
}

TEST_F(AboutWindow, SkinWithoutDescriptionFile) {
  ProgramWindows windows;
  SetSkin("Cool", "No Name", "", "");
  F_About->GetInfoz(F_About);
  EXPECT_EQ(Text(F_About->L_CS), "Cool");
  EXPECT_EQ(F_About->KALBYS->Caption(), "No Name");
  EXPECT_EQ(F_About->KALBYS->CmdExec(), "mailto:?Subject=Cool%20for%20Zentrox%20Manager%20v1.0");
  EXPECT_EQ(F_About->KALURLS->Caption(), "<None>");
  EXPECT_EQ(F_About->width(), RightmostCredit() + 16);
}

TEST_F(AboutWindow, SkinWithAnEmptyFirstLine) {
  ProgramWindows windows;
  // The author is empty but the address is not: the caption falls back to "<None>" while the link
  // still leads to the address.
  SetSkin("Cool", "", "painter@skins.example.org", "http://skins.example.org/cool");
  F_About->GetInfoz(F_About);
  EXPECT_EQ(F_About->KALBYS->Caption(), "<None>");
  EXPECT_EQ(F_About->KALBYS->CmdExec(),
            "mailto:painter@skins.example.org?Subject=Cool%20for%20Zentrox%20Manager%20v1.0");
  EXPECT_TRUE(fw::IsOpenableTarget(F_About->KALBYS->CmdExec()));
  EXPECT_EQ(F_About->KALURLS->Caption(), "http://skins.example.org/cool");
  EXPECT_EQ(F_About->KALURLS->CmdExec(), "http://skins.example.org/cool");
}

TEST_F(AboutWindow, AnEmptySkinNameShowsTheHeading) {
  ProgramWindows windows;
  SetSkin("", "", "", "");
  F_About->GetInfoz(F_About);
  EXPECT_EQ(Text(F_About->L_CS), "Current Skin");
  EXPECT_EQ(F_About->KALBYS->Caption(), "<None>");
  EXPECT_EQ(F_About->KALBYS->CmdExec().rfind("mailto:", 0), 0u);
}

TEST_F(AboutWindow, SkinCreditsCannotAddFieldsOrTargetsToTheLinks) {
  ProgramWindows windows;
  // The characters that divide a mailto target (?, & and =) are put into the name and the address.
  // Left unencoded they would begin a query or add a field such as cc or attach.
  SetSkin("A&B?", "Someone", "x@y.org?attach=/etc/passwd&cc=z@w.org", "mailto:x@y.org?attach=/etc/passwd");
  F_About->GetInfoz(F_About);
  const std::string mail = F_About->KALBYS->CmdExec();
  // One query, one field: the address and the name stay inside their parts.
  EXPECT_EQ(mail, "mailto:x@y.org%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Dz@w.org?Subject=A%26B%3F%20for%20Zentrox%20Manager%20v1.0");
  // The one question mark left is the one before Subject. With no ampersand there can be no second
  // field.
  EXPECT_EQ(std::count(mail.begin(), mail.end(), '?'), 1);
  EXPECT_EQ(mail.find('&'), std::string::npos);
  // The home page link opens web pages only; the text is shown as it is.
  EXPECT_EQ(F_About->KALURLS->Caption(), "mailto:x@y.org?attach=/etc/passwd");
  EXPECT_EQ(F_About->KALURLS->CmdExec(), "");
  // Only the address changes between rounds; the other credits stay as set above. The last case
  // has no scheme at all and gets no target either.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.org/", "www.example.org"}) {
    SkinURL = url;
    F_About->GetInfoz(F_About);
    EXPECT_EQ(F_About->KALURLS->CmdExec(), "") << url;
  }
  // The scheme is recognised in capitals too, and the target keeps the spelling it was given.
  SkinURL = "HTTPS://Skins.Example.org/";
  F_About->GetInfoz(F_About);
  EXPECT_EQ(F_About->KALURLS->CmdExec(), "HTTPS://Skins.Example.org/");
}

// The size a label of the About font takes for `text` shown as it is.
QSize PlainSize(const QLabel* like, const std::string& text) {
  // A fresh label with the same font and a forced plain format gives the size to compare with, so
  // no font-dependent number is needed.
  QLabel plain;
  plain.setFont(like->font());
  plain.setTextFormat(Qt::PlainText);
  plain.setText(QString::fromStdString(text));
  return plain.sizeHint();
}

TEST_F(AboutWindow, MarkupInASkinsCreditsIsShownAsText) {
  // A picture the markup would load: a label that renders it grows to its size.
  const std::string picture = TempPath("about-markup") + "/big.png";
  QImage big(400, 300, QImage::Format_RGB32);
  big.fill(Qt::red);
  // The picture must be on disk before GetInfoz runs. Otherwise a label that did render the markup
  // would find nothing to load and might not grow.
  ASSERT_TRUE(big.save(QString::fromStdString(picture)));
  const std::string image = "<img src=\"" + picture + "\">";
  const std::string heading = "<h1><font color=red>Big</font></h1>";
  ProgramWindows windows;
  SetSkin(image, heading, "x@y.org", image);
  F_About->GetInfoz(F_About);
  struct Case { QLabel* label; std::string text; };
  for (const Case& c : {Case{F_About->L_CS, image}, Case{F_About->KALBYS, heading}, Case{F_About->KALURLS, image}}) {
    EXPECT_EQ(c.label->text().toStdString(), c.text);
    EXPECT_EQ(c.label->textFormat(), Qt::PlainText) << c.text;
    // QLabel::text() returns the source string whether or not it is rendered as markup, so the
    // text comparison alone would prove little. The size hint shows what is really laid out.
    EXPECT_EQ(c.label->sizeHint(), PlainSize(c.label, c.text)) << c.text;
  }
  EXPECT_EQ(F_About->KALURLS->CmdExec(), "");
  // Every label of every window shows its text as it is.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QLabel* label : window->findChildren<QLabel*>())
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << window->objectName().toStdString() << "/"
                                                   << label->objectName().toStdString();
  }
}

TEST_F(AboutWindow, ALongSkinNameWidensTheWindowAndTheButtonStaysCentred) {
  ProgramWindows windows;
  SetSkin("<none>", "<none>", "", "");
  F_About->GetInfoz(F_About);
  const int narrow = F_About->width();
  SetSkin("A Skin Whose Name Is Long Enough To Reach Far Past The Design Width", "Me", "", "");
  F_About->GetInfoz(F_About);
  EXPECT_GT(F_About->width(), 415);
  EXPECT_GT(F_About->width(), narrow);
  // The skin name is now the widest credit, so it alone sets the width: its right edge plus 8
  // pixels of margin twice.
  EXPECT_EQ(F_About->width(), F_About->L_CS->x() + F_About->L_CS->width() + 16);
  EXPECT_EQ(F_About->B_OK->x(), (F_About->width() - 75) / 2);
  // And narrows again for the next skin.
  SetSkin("<none>", "<none>", "", "");
  F_About->GetInfoz(F_About);
  // The width is worked out afresh for each skin; a box that only ever grew would fail here.
  EXPECT_EQ(F_About->width(), narrow);
}

TEST_F(AboutWindow, PictureAndTileFromTheHighlightedPicture) {
  ProgramWindows windows;
  const fw::TBitmap sheet = SkinSheet();
  // The windows must exist by now, as the sheet is handed over through a signal of F_Skin.
  // GetInfoz comes after it, so that the box is filled from the new sheet.
  PutSkinSheet(sheet);
  SetSkin("<none>", "<none>", "", "");
  F_About->GetInfoz(F_About);

  // The About picture: the top-left 160 x 100 of the sheet.
  const QImage about = F_About->img->Picture().DisplayImage();
  ASSERT_EQ(about.size(), QSize(160, 100));
  for (const QPoint p : {QPoint(0, 0), QPoint(159, 0), QPoint(80, 50), QPoint(159, 99)})
    EXPECT_EQ(about.pixelColor(p), sheet.Image().pixelColor(p)) << p.x() << "," << p.y();

  // The tile covers the whole client area, from the top-right square.
  const int cw = F_About->width(), ch = F_About->height();
  const QImage back = F_About->Back->Picture().DisplayImage();
  // Fatal on purpose: the pixel reads below need an image of this size.
  ASSERT_EQ(back.size(), QSize(cw, ch));
  // Column 513, row 0 is the first pixel of the square. Tiles repeat every 128 pixels, so the same
  // colour is expected at (0, 0), (128, 0) and (256, 128).
  const QColor tileCorner = sheet.Image().pixelColor(640 - 127, 0);
  EXPECT_EQ(back.pixelColor(0, 0), tileCorner);
  EXPECT_EQ(back.pixelColor(128, 0), tileCorner);
  EXPECT_EQ(back.pixelColor(256, 128), tileCorner);
  // Stretched 127 -> 128: the last tile pixel is the square's last pixel.
  EXPECT_EQ(back.pixelColor(127, 127), sheet.Image().pixelColor(639, 126));
  // Nothing white from outside the square shows anywhere.
  for (int y = 0; y < ch; y += 7)
    for (int x = 0; x < cw; x += 7) ASSERT_NE(back.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST_F(AboutWindow, TileRuleOnANarrowPicture) {
  TestApp();
  fw::TImage target;
  target.resize(300, 200);
  const fw::TBitmap sheet = SkinSheet(200, 150);
  // Called directly on an image control, without the program's windows, so the size and the sheet
  // can be chosen freely.
  LayBackgroundTile(target, sheet, 300, 200);
  const QImage back = target.Picture().DisplayImage();
  ASSERT_EQ(back.size(), QSize(300, 200));
  // The square is counted from the right edge: 200 - 127 = 73.
  EXPECT_EQ(back.pixelColor(0, 0), sheet.Image().pixelColor(73, 0));
  // Two tiles to the left and one up, (43, 71) is the same place within its tile as (299, 199).
  EXPECT_EQ(back.pixelColor(299, 199), back.pixelColor(299 - 256, 199 - 128));
}

TEST_F(AboutWindow, WithoutASkinPictureTheWindowColourShows) {
  ProgramWindows windows;
  // Leaves the main window without a highlighted picture, so GetInfoz has no sheet to cut the
  // picture and tile from. The texts must be filled in all the same.
  F_ZTMAN->Canvas().ImgH->Picture().Clear();
  SetSkin("<none>", "<none>", "", "");
  F_About->GetInfoz(F_About);
  EXPECT_FALSE(F_ZTMAN->Canvas().ImgH->Picture().HasGraphic());  // left as it was
  EXPECT_EQ(Text(F_About->L_T), kProduct);
}

TEST_F(AboutWindow, ShownModallyFilledOnActivationClosedByOk) {
  ProgramWindows windows;
  SetSkin("Night", "Painter", "p@example.org", "https://example.org/");
  // The test never calls GetInfoz itself. If this text is gone at the end, showing the box has
  // refilled it.
  F_About->L_CS->setText("stale");
  bool visibleWhileOpen = false, modalWhileOpen = false;
  // Queued before ShowAbout, which does not return while the box is open; the timer fires inside
  // its event loop. The state is noted in flags because it can be seen only from there. With
  // F_About as context, a timer still pending is dropped when that window is destroyed.
  QTimer::singleShot(50, F_About, [&] {
    visibleWhileOpen = F_About->isVisible();
    modalWhileOpen = F_About->Modal();
    F_About->B_OK->click();
  });
  QTimer::singleShot(3000, F_About, [] { F_About->hide(); });  // never hang
  F_ZTMAN->ShowAbout(F_ZTMAN);
  EXPECT_TRUE(visibleWhileOpen);
  EXPECT_TRUE(modalWhileOpen);
  EXPECT_FALSE(F_About->isVisible());
  EXPECT_EQ(Text(F_About->L_CS), "Night");
  EXPECT_EQ(F_About->KALURLS->CmdExec(), "https://example.org/");
}

TEST_F(AboutWindow, EnterOnTheButtonClosesIt) {
  ProgramWindows windows;
  bool wasOpen = false;
  QTimer::singleShot(50, F_About, [&] {
    wasOpen = F_About->isVisible();
    // The key goes straight to the button, so this covers what Return does there and not which
    // control has the focus.
    QTest::keyClick(F_About->B_OK, Qt::Key_Return);
  });
  QTimer::singleShot(3000, F_About, [] { F_About->hide(); });  // never hang
  F_ZTMAN->ShowAbout(F_ZTMAN);
  EXPECT_TRUE(wasOpen);
  EXPECT_FALSE(F_About->isVisible());
}

// Needs neither the fixture nor any window: the function only builds a string.
TEST(MailToTargets, EncodeAddressAndSubject) {
  EXPECT_EQ(MailToTarget("A", "Cool for Zentrox Manager v1.0"), "mailto:A?Subject=Cool%20for%20Zentrox%20Manager%20v1.0");
  EXPECT_EQ(MailToTarget("", "x"), "mailto:?Subject=x");
  // The percent sign is itself encoded, to %25, so it cannot be taken for the start of an escape.
  // Dots, hyphens, underscores and the @ of the address stay as they are.
  EXPECT_EQ(MailToTarget("a.b-c_d@e.org", "100% <ok>"), "mailto:a.b-c_d@e.org?Subject=100%25%20%3Cok%3E");
  // An unencoded # would begin a fragment and cut the target short, so it is encoded in both
  // parts.
  EXPECT_EQ(MailToTarget("x#y@z", "s#"), "mailto:x%23y@z?Subject=s%23");
}

} // namespace
