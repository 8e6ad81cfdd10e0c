// Placeholders until the launch handlers land.
#include "app/ZtMan_U.h"

// These bodies are empty: a call returns at once, reads none of its arguments and changes nothing
// in the form.
void TF_ZTMAN::ExecuteRom(QObject*) {}
void TF_ZTMAN::PopZTO(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TF_ZTMAN::SetZTVars(QObject*) {}
void TF_ZTMAN::StopProc(QObject*) {}
void TF_ZTMAN::DrawPerc(QObject*, int) {}
void TF_ZTMAN::ClearPerc(QObject*, int, const std::string&) {}
void TF_ZTMAN::CreateLaunchComponents() {}
