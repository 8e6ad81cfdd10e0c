// Placeholders until the hover handlers land.
#include "app/ZtMan_U.h"

void TF_ZTMAN::ShowActImg(QObject*, Qt::KeyboardModifiers, int, int) {}
void TF_ZTMAN::ShowThumb4Game(QObject*, Qt::KeyboardModifiers, int, int) {}
