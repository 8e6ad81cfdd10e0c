/*
 * Runs a command or a batch file and keeps one exit code for the whole run. Text goes from
 * RunCommand through RunLine to RunEcho or RunProgram, and a program ends in SpawnAndWait, by way
 * of RunDosProgram when it needs DOSBox. Echoed text waits in shown_ until FlushShown prints it or
 * WriteShown moves it into a file for DOSBox, so it shows once and in order. A line that fails
 * reports through Fail and returns false, which stops the batch.
 */
#include "tools/command_com/Interpreter.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "tools/command_com/DosBox.h"
#include "tools/command_com/DosProgram.h"
#include "tools/command_com/LineWords.h"

namespace command_com {

namespace {

using zt::platform::LowerAscii;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimRight(std::string s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  return s;
}

// Only `s` is lowered, so `tail` must be given in lower case.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && LowerAscii(s.substr(s.size() - tail.size())) == tail;
}

std::vector<std::string> SplitAtBlanks(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (IsBlank(c)) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

} // namespace

void Interpreter::FlushShown() {
  out_ << shown_;
  shown_.clear();
  out_.flush();
}

std::string Interpreter::ShownFile(const std::string& folder) const {
  return folder + "/" + batchBase_ + ".TXT";
}

namespace {

// WriteWholeFile with its reason in `why`, for the steps that pass one on.
bool WriteFileSaying(const std::string& path, std::string_view text, std::string& why) {
  zt::platform::Error error;
  if (zt::platform::WriteWholeFile(path, text, &error)) return true;
  why = error.message;
  return false;
}

} // namespace

bool Interpreter::WriteShown(const std::string& path, std::string& why) {
  // DOS ends its lines with CR LF.
  std::string text;
  for (char c : shown_) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (!WriteFileSaying(path, text, why)) return false;
  // Cleared only after the write succeeded: on a failure the text is still there for Fail to
  // print.
  shown_.clear();
  return true;
}

void Interpreter::Fail(const std::string& where, const std::string& why) {
  // Waiting echo goes out first, so the message follows the lines that led to it.
  FlushShown();
  const std::string reason = where + ": " + why;
  err_ << "command.com: " << reason << std::endl;
  exitCode_ = 1;
  if (batch_.empty()) return;
  zt::platform::Error failure;
  if (!zt::platform::WriteWholeFile(ReasonFile(batch_), reason + "\n", &failure))
    err_ << "command.com: " << failure.message << std::endl;
}

std::string Interpreter::ReasonFile(const std::string& batchPath) {
  const size_t slash = batchPath.rfind('/');
  const size_t dot = batchPath.rfind('.');
  // A dot counts only inside the last name: "/g.d/run" has its dot at 2 and its slash at 4, so it
  // becomes "/g.d/run.ERR".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? batchPath.substr(0, dot) : batchPath) + ".ERR";
}

std::string Interpreter::FindBatch(const std::string& name) {
  std::string path = zt::platform::ResolveCase(name);
  if (EndsWithNoCase(path, ".bat")) return zt::platform::FileExists(path) ? path : std::string();
  path = zt::platform::ResolveCase(name + ".bat");
  return zt::platform::FileExists(path) ? path : std::string();
}

int Interpreter::RunCommand(const std::string& command) {
  const std::vector<std::string> words = SplitAtBlanks(command);
  if (words.empty()) return 0;
  // Only the first word is looked up as a batch file; the words after it matter only when none is
  // found and the whole command runs as one line.
  const std::string batch = FindBatch(words.front());
  if (!batch.empty()) return RunBatch(batch);
  const bool ran = RunLine(command, "command");
  FlushShown();
  return ran ? exitCode_ : 1;
}

int Interpreter::RunBatch(const std::string& path) {
  // Set before the file is opened, because Fail writes a reason file only when batch_ is set.
  batch_ = path;
  zt::platform::DeleteFileNormal(ReasonFile(path));  // a reason of an earlier run is not this run's
  std::error_code ec;
  // Made absolute so that the folder is not empty for a bare name such as "run.bat"; RunProgram
  // takes an empty folder to mean a single line.
  const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
  batchFolder_ = full.parent_path().string();
  batchBase_ = full.stem().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(path, "cannot read the batch file");
    return 1;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A program's non-zero exit code does not stop the batch, only a line that could not be run
    // does; exitCode_ keeps the code of the last program.
    if (!RunLine(line, path + ", line " + std::to_string(number))) return 1;
  }
  FlushShown();
  return exitCode_;
}

bool Interpreter::RunLine(const std::string& raw, const std::string& where) {
  size_t start = 0;
  while (start < raw.size() && IsBlank(raw[start])) ++start;
  if (start >= raw.size()) return true;  // empty lines are skipped
  std::string line = raw.substr(start);
  const bool quiet = line[0] == '@';
  if (quiet) line.erase(0, 1);
  if (TrimRight(line).empty()) return true;
  // Echoed before the line runs, so an "echo off" without "@" still shows itself.
  if (echoOn_ && !quiet) shown_ += zt::platform::CurrentFolder() + '>' + line + '\n';

  // After "echo" the line must end or go on with a blank or a dot, so "echoes" is looked up as a
  // program.
  if (LowerAscii(line.substr(0, 4)) == "echo" && (line.size() == 4 || line[4] == '.' || IsBlank(line[4])))
    return RunEcho(line.substr(4), where);
  return RunProgram(line, where);
}

bool Interpreter::RunEcho(const std::string& rest, const std::string& where) {
  (void)where;
  if (rest.empty()) {
    shown_ += echoOn_ ? "ECHO is on.\n" : "ECHO is off.\n";
    return true;
  }
  // The character after "echo" separates; the rest is printed as it stands.
  const std::string text = rest.substr(1);
  // After a dot the text is never a switch: "echo.off" prints "off", while "echo off" turns
  // echoing off.
  if (rest[0] != '.') {
    const std::string word = LowerAscii(TrimRight(text));
    if (word == "off" || word == "on") {
      echoOn_ = word == "on";
      return true;
    }
  }
  shown_ += text + '\n';
  return true;
}

bool Interpreter::RunProgram(const std::string& line, const std::string& where) {
  const std::string folder = batchFolder_.empty() ? zt::platform::CurrentFolder() : batchFolder_;
  const std::vector<LineWord> words = ProgramWords(line, folder);
  // There is a first word because blank lines never get this far.
  const std::string& name = words.front().text;
  const std::string program = zt::platform::ResolveCase(name);
  if (!zt::platform::FileExists(program)) {
    Fail(where, "not a command and no such program: \"" + name + "\"");
    return false;
  }
  if (IsDosProgram(program)) return RunDosProgram(line, words, folder, where);
  std::vector<std::string> args;
  for (const LineWord& word : words) args.push_back(word.text);
  args.front() = program;
  return SpawnAndWait(args, where);
}

bool Interpreter::RunDosProgram(const std::string& line, const std::vector<LineWord>& words,
                                const std::string& folder, const std::string& where) {
  const std::string program = zt::platform::ResolveCase(words.front().text);
  const char* named = std::getenv("ZT_DOSBOX");
  DosBoxJob job;
  std::string why;
  job.dosbox = FindDosBox(named ? named : "", std::filesystem::path(program).filename().string(), why);
  job.root = folder;
  job.config = folder + "/" + batchBase_ + ".dosbox.conf";
  job.userConfig = UserDosBoxConfig(zt::platform::ConfigDir());
  // What the batch file echoed shows on DOSBox's screen, where the user looks;
  // a file whose name DOS cannot take leaves it on the standard output.
  const std::string shown = ShownFile(folder);
  // Kept apart from `why`, which may already hold FindDosBox's reason.
  std::string unused;
  if (shown_.empty() || DosForm(shown, folder, job.shownFile, unused) != DosFormResult::Done) job.shownFile.clear();
  std::vector<std::string> args;
  // The chain stops at the first failure, so `why` belongs to that step. DosCommandLine must fill
  // dosLine before DosBoxArguments reads the job, and the files come last, so a line refused
  // earlier writes neither and its echo stays in shown_.
  if (job.dosbox.empty() || !DosCommandLine(line, words, folder, job.dosLine, why) ||
      !DosBoxArguments(job, args, why) || !WriteFileSaying(job.config, DosBoxConfig(), why) ||
      (!job.shownFile.empty() && !WriteShown(shown, why))) {
    Fail(where, why);
    return false;
  }
  return SpawnAndWait(args, where);
}

bool Interpreter::SpawnAndWait(const std::vector<std::string>& args, const std::string& where) {
  const std::string& program = args.front();
  zt::platform::SpawnOptions options;
  options.program = program;
  options.args = args;
  zt::platform::ChildProcess child;
  int err = 0;
  // The child may write to the same output, so earlier text has to leave the stream first. After
  // WriteShown there is nothing left to print.
  FlushShown();
  if (!zt::platform::ChildProcess::Spawn(options, child, err)) {
    Fail(where, "cannot run \"" + program + "\": " + zt::platform::ErrnoText(err));
    return false;
  }
  int code = 0;
  if (!child.Wait(code, err)) {
    Fail(where, "lost track of \"" + program + "\": " + zt::platform::ErrnoText(err));
    return false;
  }
  exitCode_ = code;
  return true;
}

} // namespace command_com
