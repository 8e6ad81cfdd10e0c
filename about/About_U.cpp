#include "about/About_U.h"

#include "support/C_ActLab.h"

TF_About* F_About = nullptr;

TF_About::TF_About() {
  setObjectName("F_About");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("About...");
  SetClientSize(415, 174);
  Back = new fw::TImage(this, "Back");
  Back->setGeometry(0, 0, 415, 174);
  img = new fw::TImage(this, "img");
  img->setGeometry(8, 11, 160, 100);
  auto link = [this](const char* name, int x, int y) {
    auto* label = new TKvbActiveLabel(this);
    label->setObjectName(name);
    label->move(x, y);
    label->SetNotActiveColor(QColor(255, 0, 0));
    label->SetActiveColor(QColor(0, 255, 0));
    return label;
  };
  KALBY = link("KALBY", 200, 40);
  KALURL = link("KALURL", 176, 56);
  KALBYS = link("KALBYS", 200, 104);
  KALURLS = link("KALURLS", 176, 120);
}
