#pragma once
// TAppExec: starts a program by its command line, optionally in a given
// folder, with a priority and a window state, and optionally waits for it
// while the GUI thread keeps dispatching its events.
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "platform/Process.h"

enum TPriorClass { pcHigh, pcIdle, pcNormal, pcRealtime };
enum TLanguage { lgFrench, lgEnglish, lgItaliano };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

/// Base of the launcher's errors (never raised itself).
class EAppExec : public fw::Exception {
 public:
  using fw::Exception::Exception;
};

/// The folder given in ExePath could not be made the current folder.
class EAppExecChDir final : public EAppExec {
 public:
  using EAppExec::EAppExec;
};

/// The process could not be created, or its end could not be read.
class EAppExecWinExec final : public EAppExec {
 public:
  using EAppExec::EAppExec;
};

class TAppExec final : public QObject {
 public:
  /// Longest command line RunExe accepts, in characters.
  static constexpr size_t MaxCommandLine = 511;

  /// A launcher owned by `owner` (freed with it), with French texts.
  explicit TAppExec(QObject* owner = nullptr);
  ~TAppExec() override;

  bool ChangeDir() const { return changeDir_; }
  void SetChangeDir(bool value) { changeDir_ = value; }

  /// Last system error code, or the exit code of the last waited process.
  int32_t ErrNo() const { return errNo_; }

  const std::string& ExeName() const { return exeName_; }
  void SetExeName(const std::string& value) { exeName_ = value; }

  const std::vector<std::string>& ExeParams() const { return exeParams_; }
  /// Copies the given lines.
  void SetExeParams(const std::vector<std::string>& lines) { exeParams_ = lines; }

  const std::string& ExePath() const { return exePath_; }
  /// Stores the folder; a trailing '/' is dropped unless the value is "/" itself.
  void SetExePath(const std::string& value);

  TLanguage Language() const { return language_; }
  /// Loads that language's error texts for every instance.
  void SetLanguage(TLanguage value);

  TPriorClass PriorityClass() const { return priorityClass_; }
  void SetPriorityClass(TPriorClass value) { priorityClass_ = value; }

  bool Wait() const { return wait_; }
  void SetWait(bool value) { wait_ = value; }

  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState value);

  /// The show-window code derived from WindowState (1 normal, 2 minimised, 3 maximised).
  uint16_t ShowWindowCode() const { return showCode_; }

  /// The command line RunExe starts: ExeName, then " " and each ExeParams line.
  std::string CommandLine() const;

  /// Starts the command; with Wait, returns when it has ended (ErrNo = exit code).
  /// Raises EAppExecChDir or EAppExecWinExec. A command started ahead for
  /// the same command line, folder, priority and window state is let go on
  /// instead of started.
  void RunExe();

  /// Starts the command now for a program that waits at its start gate
  /// (command.com does, see platform::WaitAtStartGate), so that its own
  /// start-up is done by the time RunExe lets it go on. Raises nothing: a
  /// command that cannot be started ahead is started, or its failure told,
  /// by RunExe.
  void StartAhead();

  /// Ends a command started ahead and not yet run: its gate closes
  /// unopened, it is asked to end, and it has ended without doing anything
  /// when this returns.
  void DropAhead();

  /// Asks the command being waited for to end, and any that RunExe starts
  /// from now on at once: the program is ending. The wait goes on until it has.
  void AskToStop();

  /// The error text for the current ErrNo in the current language.
  std::string ErrNoText() const;

  /// The text for `code` in the current language (empty for codes not listed).
  static std::string TextForCode(int32_t code);

  /// The nice value a priority class asks for (high -5, idle 19, normal 0, realtime -10).
  static int NiceValue(TPriorClass value);

 private:
  bool changeDir_ = true;
  int32_t errNo_ = 0;
  std::string exeName_;
  std::vector<std::string> exeParams_;
  std::string exePath_;
  TLanguage language_ = lgFrench;
  TPriorClass priorityClass_ = pcNormal;
  bool wait_ = false;
  TWindowState windowState_ = wsNormal;
  uint16_t showCode_ = 1;
  int lastPid_ = 0;  // the process last waited for
  int waitingFor_ = 0;    // the process being waited for, 0 when none
  bool stopAsked_ = false;
  struct Ahead;
  std::unique_ptr<Ahead> ahead_;

  // A child started for `commandLine` in `folder` (at `gate` when one is
  // given); without a running child, `err` tells why.
  struct Spawned {
    zt::platform::ChildProcess child;
    int err = 0;
  };
  Spawned Start(const std::string& commandLine, const std::string& folder, int gate = -1);
};
