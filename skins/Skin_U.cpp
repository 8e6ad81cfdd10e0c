#include "skins/Skin_U.h"

TF_Skin* F_Skin = nullptr;

TF_Skin::TF_Skin() {
  setObjectName("F_Skin");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("Select Skin");
  SetClientSize(274, 331);
  SetColor(Qt::black);
  lb = new QListWidget(this);
  lb->setObjectName("lb");
  lb->setGeometry(8, 8, 257, 233);
  CB_ROS = new QCheckBox("Select Random Skin on Start", this);
  CB_ROS->setObjectName("CB_ROS");
  CB_ROS->setGeometry(8, 248, 257, 17);
  CB_ROP = new QCheckBox("Select Random Skin on Play", this);
  CB_ROP->setObjectName("CB_ROP");
  CB_ROP->setGeometry(8, 272, 257, 17);
  B_OK = new QPushButton("&OK", this);
  B_OK->setObjectName("B_OK");
  B_OK->setGeometry(8, 296, 257, 25);
}

void TF_Skin::Update(QObject*) {}
void TF_Skin::ApplySkin(QObject*) {}
void TF_Skin::SetNoSkin() {}
