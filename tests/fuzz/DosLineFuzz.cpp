// The batch file's program line as command.com takes it: whatever the option
// switches and whatever files the archives left in the work folder, the
// program is the emulator, the game folder is one argument of its own, a
// switch is never joined with another word, the emulator is taken for a DOS
// program exactly when it is one, and DOSBox gets the mount, secure mode and
// that line, with nothing of a member's name in them.
//
// Input: one byte of flags (1: the emulator is a DOS program, else a native
// one; 2: the work folder's path holds a blank), then lines: the switches,
// then names of files put into the work folder (as a flat extraction makes).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileNames.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tools/command_com/DosBox.h"
#include "tools/command_com/DosProgram.h"
#include "tools/command_com/LineWords.h"

namespace fs = std::filesystem;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string> BlankWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + ' ') {
    if (!IsBlank(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// The current folder for one input, and the one before it back afterwards.
class InFolder final {
 public:
  explicit InFolder(const std::string& folder) : was_(fs::current_path()) { Check(::chdir(folder.c_str()) == 0); }
  ~InFolder() { Check(::chdir(was_.c_str()) == 0); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path was_;
};

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool dos = data[0] & 1;
  const std::string base = zt::fuzz::ScratchFolder().path() + ((data[0] & 2) ? "/my dir" : "/plain");
  const std::string work = base + "/Zentrox.Man";
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(work + "/Jashugan");
  const InFolder inWork(work);  // command.com runs in the work folder
  Put(work + "/zentrox.exe", dos ? std::string("MZ\x90\x00", 4) : std::string("\x7f" "ELF\x02\x01\x01", 7));

  const std::vector<std::string> lines = Split(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), '\n');
  std::string switches = lines[0];
  for (char& c : switches)
    if (c == '\r' || c == '\0') c = ' ';  // a batch line holds neither
  for (size_t i = 1; i < lines.size() && i <= 8; ++i) {
    std::string name = lines[i];
    for (char& c : name)
      if (c == '/' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") continue;
    if (zt::platform::EntryExists(work + "/" + name)) continue;
    Put(work + "/" + name, "a member");
  }

  const std::string tail = " " + switches;  // each switch brings its own blank
  const std::string line = work + "/ZeNTrOx.eXe " + work + "/Jashugan" + tail;
  const std::vector<command_com::LineWord> words = command_com::ProgramWords(line, work);
  Check(words.size() >= 2);
  Check(words[0].text == work + "/ZeNTrOx.eXe");
  Check(words[1].text == work + "/Jashugan");
  size_t previous = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const command_com::LineWord& w = words[i];
    Check(w.begin < w.end && w.end <= line.size() && w.begin >= previous);
    Check(w.text == line.substr(w.begin, w.end - w.begin));
    Check(!IsBlank(w.text.front()) && !IsBlank(w.text.back()));
    for (size_t k = previous; k < w.begin; ++k) Check(IsBlank(line[k]));
    // Only an absolute path is ever put back together.
    if (i >= 2 && w.text[0] != '/') Check(BlankWords(w.text).size() == 1);
    previous = w.end;
  }
  for (size_t k = previous; k < line.size(); ++k) Check(IsBlank(line[k]));
  const bool paths = switches.find('/') != std::string::npos;
  if (!paths) {
    std::vector<std::string> rest;
    for (size_t i = 2; i < words.size(); ++i) rest.push_back(words[i].text);
    Check(rest == BlankWords(switches));
  }

  const std::string program = zt::platform::ResolveCase(words[0].text);
  Check(command_com::IsDosProgram(program) == dos);
  if (!dos) return 0;
  std::string dosLine, why;
  const bool formed = command_com::DosCommandLine(line, words, work, dosLine, why);
  const std::string head = "C:\\ZENTROX.EXE C:\\JASHUGAN";
  if (!paths && line.size() - words[1].end + 15 <= 126) {
    Check(formed);
    Check(dosLine == head + line.substr(words[1].end));
  }
  if (!formed) {
    Check(!why.empty());
    return 0;
  }
  Check(dosLine.rfind(head, 0) == 0);
  command_com::DosBoxJob job{"/usr/bin/dosbox", work, work + "/ZtMan.dosbox.conf", "", dosLine, ""};
  std::vector<std::string> args;
  Check(command_com::DosBoxArguments(job, args, why));
  const std::string root = zt::platform::ResolveCase(work);
  const std::vector<std::string> want = {"/usr/bin/dosbox", "-conf", job.config,  "-c", "@echo off",
                                         "-c", "mount c \"" + root + "\"", "-c", "c:", "-c",
                                         "config -securemode", "-c", "cls", "-c", dosLine, "-c", "exit"};
  Check(args == want);
  return 0;
}
