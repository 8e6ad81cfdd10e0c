// A skin's credit lines on the About box: whatever its folder's name and its
// description file hold, every label shows its text as it is (plain text,
// laid out as plain text is, never markup that loads a file or renders), the
// home page link opens web pages only and the mail link is one mailto: with
// one field of its own.
//
// Input: the skin folder's name, a line break, then the description file.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "about/About_U.h"
#include "framework/Application.h"
#include "framework/NameText.h"
#include "skins/SkinFiles.h"
#include "support/C_ActLab.h"
#include "support/VarConst.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The size `label` would take for `text` shown as plain text.
QSize PlainSize(const QLabel& label, const QString& text) {
  static QLabel* plain = [] {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    return l;
  }();
  plain->setFont(label.font());
  plain->setText(text);
  return plain->sizeHint();
}

bool StartsNoCase(const std::string& text, const std::string& head) {
  return QString::fromStdString(text).startsWith(QString::fromStdString(head), Qt::CaseInsensitive);
}

} // namespace

// Qt's font set-up keeps what it allocates for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto* app = new fw::TApplication(*argc, *argv);
  app->SetName("Zentrox Manager");
  F_About = new TF_About();
  F_About->FormCreate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  std::string name = input.substr(0, split);
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';  // a folder's name holds neither
  const zt::skins::SkinDescription d =
      zt::skins::ParseDescription(split == std::string::npos ? std::string() : input.substr(split + 1));
  SkinName = name;
  SkinAuthor = d.author;
  SkinMail = d.mail;
  SkinURL = d.url;
  F_About->GetInfoz(F_About);

  for (QLabel* label : F_About->findChildren<QLabel*>()) Check(label->textFormat() == Qt::PlainText);
  const std::string author = d.author.empty() ? "<None>" : d.author;
  const std::string url = d.url.empty() ? "<None>" : d.url;
  Check(F_About->L_CS->text() == QString::fromStdString(name.empty() ? "Current Skin" : name));
  Check(F_About->KALBYS->Caption() == author);
  Check(F_About->KALURLS->Caption() == url);
  for (QLabel* label : {static_cast<QLabel*>(F_About->L_CS), static_cast<QLabel*>(F_About->KALBYS),
                        static_cast<QLabel*>(F_About->KALURLS)})
    Check(label->sizeHint() == PlainSize(*label, label->text()));

  const std::string page = F_About->KALURLS->CmdExec();
  Check(page.empty() || (page == d.url && (StartsNoCase(page, "http://") || StartsNoCase(page, "https://"))));
  const std::string mail = F_About->KALBYS->CmdExec();
  Check(mail.rfind("mailto:", 0) == 0);
  Check(mail.find('?') == mail.find("?Subject="));
  Check(mail.find('?', mail.find('?') + 1) == std::string::npos && mail.find('&') == std::string::npos);
  for (char c : mail) Check(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F);
  return 0;
}
