// Program entry: the application object, the windows, the loop.
#include "app/CommandLine.h"
#include "app/ProgramWindows.h"
#include "app/ReadAhead.h"
#include "framework/Application.h"

int main(int argc, char** argv) {
  // --help, --version and unknown options end here, before any setting is
  // read and before the GUI needs a display.
  if (const std::optional<int> code = zt::app::HandleCommandLine(argc, argv)) return *code;
  // The font set-up and the ROM folder's listing are read on workers while
  // Qt starts: neither touches Qt.
  const std::future<void> fonts = StartFontReadAhead();
  StartFolderReadAhead();
  // Qt is first touched here, on main()'s thread.
  fw::TApplication app(argc, argv);
  app.SetName("Zentrox Manager");
  // The windows hidden at start follow the first paint.
  CreateProgramWindows(app, {}, LaterWindows::AfterFirstPaint);
  return app.Run();
}
