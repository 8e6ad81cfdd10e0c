#include "launch/appexec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <array>

#include "platform/EndSignals.h"
#include "platform/Process.h"

namespace {

// The error texts, in the order of their codes: -1, 0, 2, 3, 5, 6, 8, 10, 11,
// 12, 13, 14, 15, 16, 19, 20, 21, and 32 and above.
using TextSet = std::array<const char*, 18>;

constexpr TextSet kEnglish = {{
    "No execution",
    "System was out of memory, executable file was corrupt, or relocations were invalid",
    "File was not found",
    "Path was not found",
    "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error",
    "Library required separate data segments for each task",
    "There was insufficient memory to start the application",
    "Windows version was incorrect",
    "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE image",
    "Application was designed for a different operating system",
    "Application was designed for MS-DOS 4.0",
    "Type of executable file was unknown",
    "Attempt was made to load a real-mode application (developed for an earlier version of Windows)",
    "Attempt to load second instance of an executable containing multiple data segments not marked read-only",
    "Attempt was made to load a compressed executable file. The file must be decompressed before it can be loaded",
    "Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this application was corrupt",
    "Application requires 32-bit extensions",
    "No error",
}};

constexpr TextSet kFrench = {{
    "Pas d'exécution",
    "Système dépassé en capacité mémoire, exécutable corrompu, ou réallocations invalides",
    "Fichier non trouvé",
    "Chemin non trouvé",
    "Tentative de liaison dynamique à une tâche, ou erreur de partage, ou erreur de protection réseau",
    "Librairie nécessitant des segments de données séparés pour chaque tâche",
    "Mémoire insuffisante pour démarrer l'application",
    "Version de Windows incorrecte",
    "Exécutable invalide, application non Windows, ou erreur dans l'image du fichier .EXE",
    "Application écrite pour un système d'exploitation différent",
    "Application écrite pour MS-DOS 4.0",
    "Type d'exécutable inconnu",
    "Tentative de chargement d'une application en mode réel (développée pour une version antérieure de Windows)",
    "Tentative de chargement d'une seconde instance d'un exécutable contenant plusieurs segments de données non marqués en lecture seule",
    "Tentative de chargement d'un exécutable compressé. Le fichier doit être décompressé avant de pouvoir être chargé",
    "Fichier Dynamic-link library (DLL) invalide. Une des DLLs requises pour exécuter cette application est corrompue",
    "Application nécessitant des extensions 32-bit",
    "Pas d'erreur",
}};

constexpr TextSet kItaliano = {{
    "Non eseguito",
    "Il sistema non dispone di memoria sufficiente, il file eseguibile e' danneggiato, od i riferimenti sono sbagliati",
    "File non trovato",
    "Path non trovato",
    "E' stato fatto un tentativo per collegarsi dinamicamente all'applicazione, o c'e' stato un errore di condivisione o di protezione della rete",
    "La libreria richiede segmenti di dati differenti per ogni copia dell'applicazione",
    "Non c'e' abbastanza memoria per lanciare l'applicazione",
    "Versione errata di Windows",
    "File eseguibile invalido. Potrebbe non essere un'applicazione per Windows o c'e' un errore nell'immagine .EXE ",
    "Applicazione destinata ad un sistema operativo differente",
    "Applicazione per MS-DOS 4.0",
    "File eseguibile di tipo sconosciuto",
    "E' stato fatto un tentativo per caricare l'applicazione di modalita' reale (sviluppata per le precedenti versioni di Windows)",
    "E' stato fatto un tentativo per caricare una seconda volta un eseguibile che contiene segmenti di dati multipli non marcati Sola Lettura",
    "E' stato fatto un tentativo per caricare un file eseguibile compresso. Il file deve essere decompresso prima di poter essere caricato",
    "La libreria DLL non e' valida. Una delle librerie DLL richieste dall'applicazione per poter girare e' danneggiata",
    "L'Applicazione richiede l'installazione delle estensioni a 32-Bit",
    "Nessun errore",
}};

// The texts every instance reports: one set for the whole program.
const TextSet*& CurrentTexts() {
  static const TextSet* current = &kFrench;
  return current;
}

// Position of `code` in a TextSet, or -1 for a code without a text.
int TextIndex(int32_t code) {
  static constexpr std::array<int32_t, 17> kCodes = {-1, 0, 2, 3, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21};
  if (code >= 32) return 17;
  for (size_t i = 0; i < kCodes.size(); ++i)
    if (kCodes[i] == code) return static_cast<int>(i);
  return -1;
}

const char* WindowStateName(uint16_t showCode) {
  switch (showCode) {
    case 2: return "minimized";
    case 3: return "maximized";
    default: return "normal";
  }
}

} // namespace

// How long a command started ahead is given to end by itself once its gate closes.
constexpr int kAheadEndMs = 1000;

// A command started ahead, held at its start gate until RunExe opens it,
// with what it was started for.
struct TAppExec::Ahead {
  zt::platform::ChildProcess child;
  zt::platform::StartGate gate;
  std::string commandLine;
  std::string folder;
  int nice = 0;
  uint16_t showCode = 1;
};

TAppExec::TAppExec(QObject* owner) : QObject(owner) {
  SetLanguage(lgFrench);
}

TAppExec::~TAppExec() {
  DropAhead();
}

void TAppExec::SetExePath(const std::string& value) {
  if (value == exePath_) return;
  exePath_ = value;
  // "/" is the root and keeps its slash; any other folder loses a final one.
  if (exePath_.size() > 1 && exePath_.back() == '/') exePath_.pop_back();
}

void TAppExec::SetLanguage(TLanguage value) {
  language_ = value;
  switch (value) {
    case lgFrench: CurrentTexts() = &kFrench; break;
    case lgEnglish: CurrentTexts() = &kEnglish; break;
    case lgItaliano: CurrentTexts() = &kItaliano; break;
    default: break;  // an unknown language keeps the texts as they are
  }
}

void TAppExec::SetWindowState(TWindowState value) {
  if (value == windowState_) return;
  switch (value) {
    case wsNormal: showCode_ = 1; break;
    case wsMinimized: showCode_ = 2; break;
    case wsMaximized: showCode_ = 3; break;
  }
  windowState_ = value;
}

std::string TAppExec::CommandLine() const {
  std::string line = exeName_;
  for (const std::string& param : exeParams_) {
    line += ' ';
    line += param;
  }
  return line;
}

int TAppExec::NiceValue(TPriorClass value) {
  switch (value) {
    case pcHigh: return -5;
    case pcIdle: return 19;
    case pcRealtime: return -10;
    case pcNormal:
    default: return 0;
  }
}

std::string TAppExec::TextForCode(int32_t code) {
  const int index = TextIndex(code);
  return index < 0 ? std::string() : std::string((*CurrentTexts())[static_cast<size_t>(index)]);
}

void TAppExec::AskToStop() {
  stopAsked_ = true;
  DropAhead();
  if (waitingFor_ > 0) zt::platform::EndSignals::AskGroupToEnd(waitingFor_);
}

std::string TAppExec::ErrNoText() const {
  return TextForCode(errNo_);
}

namespace {

// The exception text for a failed start: the table's text, or, for a code the
// table leaves empty, a sentence naming the program and the reason.
std::string FailureText(const std::string& table, const std::string& program, int err) {
  if (!table.empty()) return table;
  return "Cannot start \"" + program + "\": " + zt::platform::ErrnoText(err);
}

// The exact name of the folder `path` names (letter case resolved), raising
// EAppExecChDir when it is no folder the child could enter.
std::string ChildFolder(const std::string& path) {
  zt::platform::Error error;
  std::string folder = zt::platform::EnterableFolder(path, &error);
  if (folder.empty()) throw EAppExecChDir(error.message);
  return folder;
}

} // namespace

TAppExec::Spawned TAppExec::Start(const std::string& commandLine, const std::string& folder, int gate) {
  using namespace zt::platform;
  const std::vector<std::string> args = SplitCommandLine(commandLine);
  Spawned started;
  const std::string name = args.empty() ? std::string() : args.front();
  // A relative path names a file in the child's folder, as it would after a chdir.
  const bool relative = !folder.empty() && name.find('/') != std::string::npos && name.front() != '/';
  const std::string program = FindProgram(relative ? folder + "/" + name : name, started.err);
  if (program.empty()) return started;

  SpawnOptions options;
  options.program = program;
  options.args = args;
  options.folder = folder;
  options.setNice = true;
  options.nice = NiceValue(priorityClass_);
  options.newSession = true;
  options.env.emplace_back("ZT_WINDOW_STATE", WindowStateName(showCode_));
  options.gate = gate;
  ChildProcess::Spawn(options, started.child, started.err);
  return started;
}

void TAppExec::StartAhead() {
  DropAhead();
  if (stopAsked_ || CommandLine().size() > MaxCommandLine) return;
  auto ahead = std::make_unique<Ahead>();
  ahead->commandLine = CommandLine();
  ahead->nice = NiceValue(priorityClass_);
  ahead->showCode = showCode_;
  int err = 0;
  try {
    ahead->folder = changeDir_ && !exePath_.empty() ? ChildFolder(exePath_) : std::string();
  } catch (const EAppExecChDir&) {
    return;  // RunExe tells it
  }
  if (!ahead->gate.Make(err)) return;
  Spawned started = Start(ahead->commandLine, ahead->folder, ahead->gate.ChildEnd());
  ahead->gate.ChildStarted();
  if (!started.child.Running()) return;
  ahead->child = std::move(started.child);
  ahead_ = std::move(ahead);
}

void TAppExec::DropAhead() {
  if (!ahead_) return;
  const std::unique_ptr<Ahead> ahead = std::move(ahead_);
  // At its gate it ends as the gate closes; one that does not wait there (a
  // program that knows no gate) is asked to end after a moment. Either has
  // ended when this returns.
  ahead->gate.Close();
  int exitCode = 0, err = 0;
  if (ahead->child.WaitUpTo(kAheadEndMs, exitCode, err) || err != 0) return;
  zt::platform::EndSignals::AskGroupToEnd(ahead->child.Pid());
  ahead->child.Wait(exitCode, err);
}

void TAppExec::RunExe() {
  using namespace zt::platform;
  // A command started ahead ends unrun unless it is this run's, also when
  // this run fails to start.
  struct DropOnExit {
    TAppExec& exec;
    ~DropOnExit() { exec.DropAhead(); }
  } drop{*this};
  const std::string commandLine = CommandLine();
  if (commandLine.size() > MaxCommandLine) {
    errNo_ = -1;
    throw EAppExecWinExec("The command line is " + std::to_string(commandLine.size()) +
                          " characters long, more than the " + std::to_string(MaxCommandLine) +
                          " allowed: \"" + commandLine.substr(0, 60) + "...\"");
  }
  // The child is given its folder at the spawn; this process's folder never moves.
  const std::string folder = changeDir_ && !exePath_.empty() ? ChildFolder(exePath_) : std::string();

  errNo_ = 0;
  ChildProcess child;
  int err = 0;
  if (ahead_ && !stopAsked_ && ahead_->commandLine == commandLine && ahead_->folder == folder &&
      ahead_->nice == NiceValue(priorityClass_) && ahead_->showCode == showCode_ && ahead_->gate.Open(err))
    child = std::move(ahead_->child);
  DropAhead();
  const std::vector<std::string> args = SplitCommandLine(commandLine);
  const std::string name = args.empty() ? std::string() : args.front();
  auto fail = [&](int e) {
    errNo_ = Win32Error(e);
    throw EAppExecWinExec(FailureText(ErrNoText(), name, e));
  };
  // Not started ahead, or ended before its gate opened: started now.
  if (!child.Running()) {
    Spawned started = Start(commandLine, folder);
    if (!started.child.Running()) fail(started.err);
    child = std::move(started.child);
  }
  err = 0;
  if (!wait_) {
    child.Release();  // runs on; reaped in the background when it ends
    return;
  }

  errNo_ = 0;
  lastPid_ = child.Pid();
  // The child leads a session (and a process group) of its own.
  struct Waiting {
    int& pid;
    ~Waiting() { pid = 0; }
  } waiting{waitingFor_ = child.Pid()};
  if (stopAsked_) zt::platform::EndSignals::AskGroupToEnd(waitingFor_);
  int exitCode = 0;
  bool ended = false;
  if (QCoreApplication::instance()) {
    // Sleep in the event loop until the child's descriptor turns readable,
    // so timers, painting and other windows go on meanwhile.
    QEventLoop loop;
    QSocketNotifier notifier(child.ReadyFd(), QSocketNotifier::Read);
    auto check = [&] {
      notifier.setEnabled(false);  // reaping closes the descriptor it watches
      if (child.TryReap(exitCode, err)) {
        ended = true;
      } else if (err == 0) {
        notifier.setEnabled(true);
        return;
      }
      loop.quit();
    };
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, check);
    check();
    while (!ended && err == 0) {
      loop.exec();
      // The loop was told to end from outside (the application quits): keep
      // dispatching until the child has ended all the same.
      if (!ended && err == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  } else {
    ended = child.Wait(exitCode, err);
  }
  if (!ended) fail(err);
  errNo_ = exitCode;
}
