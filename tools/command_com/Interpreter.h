#pragma once
// The batch language of the stand-in command interpreter: "@", "echo off",
// "echo on", "echo.", "echo <text>", empty lines, and program lines. A DOS
// program runs in DOSBox, with the batch file's folder as drive C:.
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/command_com/LineWords.h"

namespace command_com {

class Interpreter final {
 public:
  Interpreter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  /// Runs the command given after "/C": a batch file or a single line.
  /// Returns the exit code (the last program's; 1 after an error).
  int RunCommand(const std::string& command);

  /// Runs a batch file line by line; stops at the first bad line. A line it
  /// cannot run is also told in the file beside the batch file with its
  /// base name and ".ERR" (ZtMan.BaT: ZtMan.ERR), replaced, which the
  /// launcher shows the user; a line that ran leaves no such file.
  int RunBatch(const std::string& path);

  /// The reason file of a batch file: its folder, its base name, ".ERR".
  static std::string ReasonFile(const std::string& batchPath);

 private:
  // Runs one line; false (and a message naming `where`) on an error.
  bool RunLine(const std::string& line, const std::string& where);
  bool RunEcho(const std::string& rest, const std::string& where);
  bool RunProgram(const std::string& line, const std::string& where);
  // A DOS program's line, run in DOSBox with `folder` as drive C:.
  bool RunDosProgram(const std::string& line, const std::vector<LineWord>& words, const std::string& folder,
                     const std::string& where);
  // Starts args[0] with `args` and waits for it; its exit code becomes ours.
  bool SpawnAndWait(const std::vector<std::string>& args, const std::string& where);
  // Writes what is waiting to be shown to the standard output.
  void FlushShown();
  // The file in `folder` from which DOSBox types what was echoed.
  std::string ShownFile(const std::string& folder) const;
  // Moves what is waiting to be shown into the file `path`, in DOS's lines.
  bool WriteShown(const std::string& path, std::string& why);
  void Fail(const std::string& where, const std::string& why);
  // The batch file `name` names, or empty when it names none.
  static std::string FindBatch(const std::string& name);

  std::ostream& out_;
  std::ostream& err_;
  std::string batch_;  // the batch file being run, or empty
  std::string batchFolder_;          // the running batch file's folder (empty for a single line)
  std::string batchBase_ = "command"; // its name without the extension
  bool echoOn_ = true;
  // Echoed text not yet shown: it goes to the screen of the next DOS
  // program's DOSBox, else to the standard output.
  std::string shown_;
  int exitCode_ = 0;
};

} // namespace command_com
