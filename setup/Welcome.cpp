/*
 * Builds the welcome message as one rich-text string and shows it in a dialog beside an icon,
 * above two buttons. The constructor hands its two strings to WelcomeText, which escapes them and
 * picks the DOSBox sentence. Each button records its choice and then accepts the dialog, so Chosen
 * is to be read once the dialog has ended. Nothing here searches for DOSBox or creates the demo
 * folder.
 */
#include "setup/Welcome.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>
#include "support/Product.h"

namespace {

// Paths may hold characters that rich text reads as markup: unescaped, a folder named "a<b" could
// swallow the words after it.
QString Escaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

} // namespace

std::string WelcomeText(const std::string& dosbox, const std::string& demoDir) {
  // Goes into the page as it stands, since both variants may carry markup; hence the path is
  // escaped here.
  const std::string dosboxLine =
      dosbox.empty()
          ? "<b>DOSBox is not installed.</b> The emulator is a DOS program: install the <i>dosbox</i> package "
            "to play."
          : "DOSBox, which runs the DOS emulator, is installed (" + Escaped(dosbox).toStdString() + ").";
  return "<p><b>" + std::string(zt::product::Name) +
         "</b> starts Neo Geo games with Zentrox, a DOS arcade emulator, from a skinned window: "
         "point at a game to see its picture, click it to play.</p>"
         "<p>It needs three things of yours:</p><ul>"
         "<li>the Zentrox emulator archive (a zip holding <i>zentrox.exe</i> or <i>zenbeta.exe</i>),</li>"
         "<li>the Neo Geo BIOS archive (a zip),</li>"
         "<li>a folder of game archives, one zip per game.</li></ul>"
         "<p>" + dosboxLine + "</p>"
         "<p><b>Set up</b> opens the setup window for these paths. <b>Try the demo games</b> makes a small "
         "demo set with a stand-in emulator in " + Escaped(demoDir).toStdString() + " and starts on it.</p>";
}

TF_Welcome::TF_Welcome(const std::string& dosbox, const std::string& demoDir) {
  setObjectName("F_Welcome");
  setWindowTitle(QStringLiteral("Welcome to Zentrox Manager"));
  setWindowIcon(QIcon(QStringLiteral(":/zt/icons/hicolor/64x64/zentrox-manager.png")));

  auto* picture = new QLabel(this);
  picture->setObjectName("Img_Icon");
  picture->setPixmap(QIcon(QStringLiteral(":/zt/icons/hicolor/64x64/zentrox-manager.png")).pixmap(64, 64));
  picture->setAlignment(Qt::AlignTop);
  L_Text = new QLabel(QString::fromStdString(WelcomeText(dosbox, demoDir)), this);
  L_Text->setObjectName("L_Text");
  L_Text->setTextFormat(Qt::RichText);
  L_Text->setWordWrap(true);
  // A word-wrapped label can shrink to a narrow, tall column; this floor keeps the lines readable.
  L_Text->setMinimumWidth(420);

  B_SetUp = new QPushButton(QStringLiteral("Set up"), this);
  B_SetUp->setObjectName("B_SetUp");
  B_Demo = new QPushButton(QStringLiteral("Try the demo games"), this);
  B_Demo->setObjectName("B_Demo");
  // Enter takes the demo, while Escape rejects the dialog and leaves chosen_ at its initial SetUp.
  B_Demo->setDefault(true);
  connect(B_SetUp, &QPushButton::clicked, this, [this] {
    // Set before accept(), which ends the dialog and lets a waiting caller read the choice.
    chosen_ = Choice::SetUp;
    accept();
  });
  connect(B_Demo, &QPushButton::clicked, this, [this] {
    chosen_ = Choice::Demo;
    accept();
  });

  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addSpacing(12);
  top->addWidget(L_Text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(B_SetUp);
  buttons->addWidget(B_Demo);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(18, 18, 18, 14);
  all->addLayout(top);
  all->addSpacing(8);
  all->addLayout(buttons);
}
