// Message boxes and tooltips show text that names files and settings as it
// is: markup in it is neither rendered nor followed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <memory>

#include "framework/Dialogs.h"
#include "framework/NameText.h"

namespace {

// Between them these hold a tag that names a file, nested formatting, a bare ampersand, and angle
// brackets that form no tag.
const char* const kMarkup[] = {"<img src=\"/nonexistent/zt.png\">", "<h1><font color=red>Big</font></h1>",
                               "<b>bold</b> & <i>more</i>", "a < b > c"};

class PlainText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // rather than locals of this function.
    static int argc = 1;
    static char name[] = "plain-text-test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

// Shows a box through `show`, and reads its text format and text while it is open.
void ReadOpenBox(const std::function<void()>& show, Qt::TextFormat& format, QString& text) {
  // Queued before show(), which blocks while the box is open: the timer fires inside the box's own
  // event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        format = box->textFormat();
        text = box->text();
        // Closing the box ends its loop and lets show() return; without this the test would hang.
        box->done(0);
      }
  });
  show();
}

TEST_F(PlainText, MessageAndErrorBoxesShowMarkupAsText) {
  const std::unique_ptr<fw::DialogProvider> boxes = fw::MakeQtDialogProvider();
  for (const char* markup : kMarkup) {
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    ReadOpenBox([&] { boxes->MessageBox(nullptr, "Caption", markup, fw::Buttons::Ok, fw::Icon::None); }, format, text);
    EXPECT_EQ(format, Qt::PlainText) << markup;
    EXPECT_EQ(text.toStdString(), markup);
    // Reset so that PlainText left from the first box cannot pass the check on the second.
    format = Qt::AutoText;
    ReadOpenBox([&] { boxes->ErrorBox(nullptr, "Caption", markup); }, format, text);
    EXPECT_EQ(format, Qt::PlainText) << markup;
    EXPECT_EQ(text.toStdString(), markup);
  }
}

TEST_F(PlainText, ATooltipShowsItsTextAsItIs) {
  for (const char* markup : kMarkup) {
    const QString tip = fw::PlainToolTip(QString::fromUtf8(markup));
    QTextDocument shown;
    // Parsed as rich text, the tip gives back the same characters only if its markup was escaped.
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText().toStdString(), markup);
    EXPECT_EQ(tip.indexOf("<img"), -1);
  }
  // QString compares null and empty as equal, so either result passes, but not wrapping markup
  // around nothing.
  EXPECT_EQ(fw::PlainToolTip(QString()), QString());
}

} // namespace
