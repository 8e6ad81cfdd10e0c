/*
 * Prepares a DOS program's run in DOSBox, with one host folder mounted as drive C:. DosCommandLine
 * rewrites the words of a command line through DosForm, which maps host paths below that folder to
 * C: paths. DosBoxArguments then builds the argument list from a job holding such a line, the
 * folder and the configuration files. Both must be given the same root, or the C: paths will not
 * match the mount. Nothing is started here, and refusals are explained through the why argument.
 */
#include "tools/command_com/DosBox.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/FileNames.h"
#include "platform/Process.h"

namespace fs = std::filesystem;

namespace command_com {

namespace {

// The longest command tail DOS hands a program (127 bytes with its ending CR).
constexpr size_t kMaxDosTail = 126;

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 character stay intact.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool DosNameChar(char c) {
  // Where char is signed, a byte such as 0xC3 is negative and would be refused as a control
  // character below; the cast lets it pass.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return true;
  if (u <= 0x20 || u == 0x7F) return false;
  // strchr also finds the terminating NUL, but a NUL character was already refused above.
  return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// A name of at most eight characters, then at most a dot and three more.
bool FitsDosName(const std::string& name) {
  // Splitting at the first dot leaves any second one in the extension, where DosNameChar refuses
  // it: a.b.c gives "a" and "b.c". Without a dot, substr takes the whole name as the base.
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base + ext)
    if (!DosNameChar(c)) return false;
  return true;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(fs::path(path), ec);
  // Dots are resolved in the text alone, without following links. If no absolute path can be had,
  // the path is used as given.
  return (ec ? fs::path(path) : p).lexically_normal().string();
}

std::string NoTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// A DOSBox command treats these specially even inside quotes (variables,
// redirections, pipes) or cannot hold them at all.
bool SafeForMount(const std::string& folder) {
  for (char c : folder) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"' || c == '%' || c == '<' || c == '>' || c == '|') return false;
  }
  return true;
}

} // namespace

std::string FindDosBox(const std::string& named, const std::string& program, std::string& why) {
  int err = 0;
  // A DOSBox named by the user is final: if it cannot be run, the installed one is not tried
  // instead.
  if (!named.empty()) {
    const std::string found = zt::platform::FindProgram(named, err);
    if (found.empty())
      why = "the DOSBox that ZT_DOSBOX names, \"" + named + "\", cannot be run: " + zt::platform::ErrnoText(err);
    return found;
  }
  const std::string found = zt::platform::FindProgram("dosbox", err);
  if (found.empty()) why = "DOSBox is needed to run the DOS program " + program + ": install the dosbox package";
  return found;
}

DosFormResult DosForm(const std::string& path, const std::string& root, std::string& dos, std::string& why) {
  if (!IsUnderFolder(path, root)) return DosFormResult::Outside;
  const std::string top = NoTrailingSlash(zt::platform::ResolveCase(Absolute(root)));
  const std::string full = NoTrailingSlash(zt::platform::ResolveCase(Absolute(path)));
  // For the root /games/x and the path /games/x/bin/run.exe this leaves /bin/run.exe, which
  // becomes C:\BIN\RUN.EXE. Cutting by length needs both paths resolved in the same way, and the
  // check above.
  std::string rest = full.substr(top.size());
  dos = "C:\\";
  bool first = true;
  for (const auto& part : fs::path(rest).relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;
    if (!FitsDosName(name)) {
      why = "the DOS program cannot be given \"" + path + "\": \"" + name +
            "\" is not a DOS name (at most 8 characters, a dot and 3 more)";
      // dos may hold the parts converted so far, so callers must use it only after Done.
      return DosFormResult::NotDos;
    }
    if (!first) dos += '\\';
    dos += Upper(name);
    first = false;
  }
  return DosFormResult::Done;
}

bool DosCommandLine(const std::string& line, const std::vector<LineWord>& words, const std::string& root,
                    std::string& dosLine, std::string& why) {
  dosLine.clear();
  size_t pos = 0;
  size_t programLength = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const LineWord& word = words[i];
    std::string dos;
    // Only paths are looked at: a switch or a bare name is passed on as it stands.
    const bool path = i == 0 || word.text.find('/') != std::string::npos;
    const DosFormResult result = path ? DosForm(word.text, root, dos, why) : DosFormResult::Outside;
    if (result == DosFormResult::NotDos) return false;
    if (i == 0 && result == DosFormResult::Outside) {
      why = "the DOS program \"" + word.text + "\" lies outside the folder " + root + " that DOSBox is given as C:";
      return false;
    }
    // Whatever lies between two words is copied unchanged, so the words must come in line order
    // with offsets into this very line.
    dosLine += line.substr(pos, word.begin - pos);
    dosLine += result == DosFormResult::Done ? dos : word.text;
    if (i == 0) programLength = dosLine.size();
    pos = word.end;
  }
  dosLine += line.substr(pos);
  // The space after the program's name counts too: " -x" makes a tail of 3.
  const size_t tail = dosLine.size() - programLength;
  if (tail > kMaxDosTail) {
    why = "the command line for the DOS program is " + std::to_string(tail) + " characters after its name, more than DOS's " +
          std::to_string(kMaxDosTail) + ": " + dosLine;
    return false;
  }
  return true;
}

std::string DosBoxConfig() {
  return "# Written by command.com for one run of a DOS program. Settings in the\n"
         "# user's own dosbox.conf are read after these and win.\n"
         "[sdl]\n"
         "fullscreen=true\n"
         "fullresolution=desktop\n"
         "autolock=true\n"
         "\n"
         "[dosbox]\n"
         "machine=svga_s3\n"
         "memsize=63\n"
         "\n"
         "[cpu]\n"
         "core=auto\n"
         "cputype=auto\n"
         "cycles=max\n"
         "\n"
         "[mixer]\n"
         "nosound=false\n"
         "\n"
         "[sblaster]\n"
         "sbtype=sb16\n"
         "sbbase=220\n"
         "irq=7\n"
         "dma=1\n"
         "hdma=5\n"
         "\n"
         "[dos]\n"
         "xms=true\n"
         "ems=true\n"
         "umb=true\n";
}

bool DosBoxArguments(const DosBoxJob& job, std::vector<std::string>& args, std::string& why) {
  const std::string root = NoTrailingSlash(zt::platform::ResolveCase(Absolute(job.root)));
  if (!SafeForMount(root)) {
    why = "DOSBox cannot be given the folder \"" + root +
          "\" as drive C: its name holds one of the characters \" % < > | or a control character";
    return false;
  }
  args = {job.dosbox, "-conf", job.config};
  // Put after the job's own file because DOSBox lets later configuration files override earlier
  // ones.
  if (!job.userConfig.empty()) args.insert(args.end(), {"-conf", job.userConfig});
  // The program runs after secure mode is on, and DOSBox ends with it. The
  // user sees the game's screen, not the set-up: nothing is echoed, the screen
  // is cleared, and what the batch file echoed is typed from a file, so no
  // text of it is ever read as a command.
  std::vector<std::string> commands = {"@echo off", "mount c \"" + root + "\"", "c:", "config -securemode", "cls"};
  if (!job.shownFile.empty()) commands.push_back("type " + job.shownFile);
  commands.insert(commands.end(), {job.dosLine, "exit"});
  for (const std::string& command : commands) args.insert(args.end(), {"-c", command});
  return true;
}

std::string UserDosBoxConfig(const std::string& configDir) {
  const std::string path = zt::platform::ResolveCase(configDir + "/dosbox.conf");
  // An empty result, used as a job's userConfig, leaves out the second -conf.
  return zt::platform::FileExists(path) ? path : std::string();
}

} // namespace command_com
