// Program entry: the application object, the six windows in order, the loop.
#include "about/About_U.h"
#include "app/CommandLine.h"
#include "app/ReadAhead.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"

int main(int argc, char** argv) {
  // --help, --version and unknown options end here, before any setting is
  // read and before the GUI needs a display.
  if (const std::optional<int> code = zt::app::HandleCommandLine(argc, argv)) return *code;
  fw::TApplication app(argc, argv);
  // Qt is first touched here, on main()'s thread; the read-ahead follows.
  StartReadAhead();
  app.SetName("Zentrox Manager");
  app.CreateForm(F_ZTMAN);
  app.CreateForm(F_PIC);
  app.CreateForm(F_About);
  app.CreateForm(F_Setup);
  app.CreateForm(F_PIC_SEL);
  app.CreateForm(F_Skin);
  return app.Run();
}
