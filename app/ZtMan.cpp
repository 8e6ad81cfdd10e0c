// Program entry: the application object, the windows, the loop.
#include "app/CommandLine.h"
#include "app/EndOnSignals.h"
#include "app/FirstStart.h"
#include "app/ProgramWindows.h"
#include "app/ReadAhead.h"
#include "framework/Application.h"

int main(int argc, char** argv) {
  // --help, --version, unknown options and stray arguments end here, before
  // any setting is read and before the GUI needs a display.
  zt::app::StartRequest start;
  if (const std::optional<int> code = zt::app::HandleCommandLine(argc, argv, start)) return *code;
  const bool firstStart = IsFirstStart();
  // The font set-up and the ROM folder's listing are read on workers while
  // Qt starts: neither touches Qt. A first start has no ROM folder yet.
  const std::future<void> fonts = StartFontReadAhead();
  if (!firstStart) StartFolderReadAhead();
  // Qt is first touched here, on main()'s thread; without a display the
  // program ends with one line instead of Qt's abort.
  std::optional<zt::app::DisplayFailureGuard> displayGuard(std::in_place);
  fw::TApplication app(argc, argv);
  displayGuard.reset();
  app.SetName("Zentrox Manager");
  // From here on a logout or `kill` ends the session as the exit spot does,
  // until the windows are gone.
  EndOnSignals endSignals;
  QObject::connect(&endSignals, &EndOnSignals::Caught, &app, [](int) { EndSessionBySignal(); });
  SetProgramIdentity();
  if (firstStart) ShowWelcome();
  // A signal during the welcome ends the program before any window is made
  // or any setting stored.
  if (app.Terminated()) return 0;
  // The windows hidden at start follow the first paint.
  CreateProgramWindows(app, {}, LaterWindows::AfterFirstPaint, start);
  return app.Run();
}
