// The program's six windows as its own entry point makes them, optionally
// with a virtual game controller attached once the pads are running: the
// subject of the idle benchmark (a virtual pad exists only in its process).
#include <cstring>
#include <memory>
#include "app/ProgramWindows.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "gamepad/VirtualPad.h"

int main(int argc, char** argv) {
  const bool withPad = argc > 1 && std::strcmp(argv[1], "--pad") == 0;
  fw::TApplication app(argc, argv);
  app.Title = "Zentrox Manager";
  app.setApplicationName("Zentrox Manager");
  CreateProgramWindows(app, {}, LaterWindows::AfterFirstPaint);
  std::unique_ptr<zt::gamepad::VirtualPad> pad;
  if (withPad && F_ZTMAN->Pads()) pad = std::make_unique<zt::gamepad::VirtualPad>(*F_ZTMAN->Pads());
  if (withPad && (!pad || !pad->Attached())) return 2;
  const int rc = app.Run();
  pad.reset();
  return rc;
}
