// The stand-in command interpreter: the batch lines it knows, program lines
// with names found by the Windows file-name rules, exit codes, and errors
// that name their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/Process.h"
#include "tools/command_com/Interpreter.h"
#include "unit/appexec/TestSupport.h"

using namespace test_support;

namespace {

// Both streams collect the output of every run in a test, so a test that checks a later run by
// itself has to clear them first.
class CommandCom : public ::testing::Test {
 protected:
  // Runs a batch file holding `text` and returns its exit code.
  // Runs one command line (no batch file) and returns its exit code.
  int RunCommandLine(const std::string& line) {
    // A new interpreter for each call means that an "echo off" from one run cannot reach the next.
    command_com::Interpreter interpreter(out, err);
    return interpreter.RunCommand(line);
  }
  // The file is written anew on each call and run by its full path, so the result does not depend
  // on the current folder.
  int RunBatch(const std::string& text, const std::string& name = "ZtMan.BaT") {
    WriteFile(dir / name, text);
    command_com::Interpreter interpreter(out, err);
    return interpreter.RunCommand(dir / name);
  }

  TempFolder dir;
  // Some tests change the current folder. Members are destroyed in reverse order, so this one goes
  // before the temporary folder does.
  KeepCurrentFolder keep;
  std::ostringstream out;
  std::ostringstream err;
};

// One blank after "echo" is the separator and a second belongs to the text. "echo." prints an
// empty line, while an empty batch line prints nothing.
TEST_F(CommandCom, RunsTheEchoLinesOfTheLaunchBatchFile) {
  EXPECT_EQ(RunBatch("@echo off\r\necho.\r\necho  Metal Slug 2\r\necho.\r\n\r\n"), 0);
  EXPECT_EQ(out.str(), "\n Metal Slug 2\n\n");
  EXPECT_EQ(err.str(), "");
}

// Redirection, pipes and variables are plain text to echo, and a blank at the end stays. "echo on
// the go" does not switch anything, nor does "On" after two blanks.
TEST_F(CommandCom, PrintsEchoTextAsItStands) {
  EXPECT_EQ(RunBatch("@ECHO OFF\nEcho 100% > %PATH% | \"quoted\" \\back\\ \necho on the go\necho  On\n"), 0);
  EXPECT_EQ(out.str(), "100% > %PATH% | \"quoted\" \\back\\ \non the go\n On\n");
}

TEST_F(CommandCom, EchoOnShowsEachLineAfterThePromptAndAtSignsSilenceOne) {
  std::filesystem::current_path(dir.path());
  // Read back after the change because the system may report the folder under another path than
  // the one given, and the prompt shows the reported one.
  const std::string cwd = std::filesystem::current_path().string();
  // Echo is on at the start, so the "echo off" line is itself still shown. The "@" silences the
  // display of its own line, not its output.
  EXPECT_EQ(RunBatch("echo hello\n@echo quiet\necho\necho off\necho\n"), 0);
  EXPECT_EQ(out.str(), cwd + ">echo hello\nhello\nquiet\n" + cwd + ">echo\nECHO is on.\n" + cwd + ">echo off\nECHO is off.\n");
}

TEST_F(CommandCom, TheExitCodeIsTheLastProgramsAndNamesAreFoundWithoutRegardToCase) {
  std::filesystem::create_directory(dir / "Zentrox.Man");
  WriteScript(dir / "Zentrox.Man/zentrox.exe", 3);
  WriteScript(dir / "Zentrox.Man/ok.exe", 0);
  const std::string w = dir / "Zentrox.Man";
  EXPECT_EQ(RunBatch("@echo off\r\n" + dir / "ZENTROX.MAN/ZeNTrOx.eXe a  b\r\n"), 3);
  // The second program's 0 replaces the first one's result. In the next run the empty line after
  // the program leaves its 3 in place.
  EXPECT_EQ(RunBatch("@echo off\r\n" + w + "/ZeNTrOx.eXe\r\n" + w + "/OK.EXE\r\n"), 0);
  EXPECT_EQ(RunBatch("@echo off\r\n" + w + "/ok.exe\r\n" + w + "/zentrox.exe\r\n\r\n"), 3);
  EXPECT_EQ(RunBatch("@echo off\r\necho only text\r\n"), 0) << "no program: exit code 0";
  EXPECT_EQ(err.str(), "");
}

// The script writes its own name and each argument in brackets to the file named by its first
// argument. Quotes and percent signs arrive unchanged, repeated blanks make no empty argument, and
// the program gets its name in the stored spelling.
TEST_F(CommandCom, ProgramArgumentsAreSplitAtBlanksAndNothingElse) {
  const std::string report = dir / "report";
  WriteFile(dir / "args.sh", "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$1\"\n",
            std::filesystem::perms::owner_all);
  EXPECT_EQ(RunBatch("@echo off\n" + dir / "ARGS.SH " + report + "  -v   \"x\\\" %y%\t-s25\n"), 0);
  EXPECT_EQ(ReadFile(report), "[" + dir / "args.sh" + "]\n[" + report + "]\n[-v]\n[\"x\\\"]\n[%y%]\n[-s25]\n");
}

// The first line that cannot run ends the batch with exit code 1, and the message gives the file,
// the line number and the offending word.
TEST_F(CommandCom, ALineItCannotRunIsAnErrorThatNamesTheLine) {
  const std::string batch = dir / "ZtMan.BaT";
  EXPECT_EQ(RunBatch("@echo off\r\necho.\r\ngoto end\r\necho after\r\n"), 1);
  EXPECT_EQ(out.str(), "\n") << "nothing after the bad line runs";
  EXPECT_NE(err.str().find(batch + ", line 3"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("goto"), std::string::npos) << err.str();

  // Without this the message of the first run would still be there to match.
  err.str("");
  EXPECT_EQ(RunBatch("@echo off\n" + dir / "missing.exe -v\n"), 1);
  EXPECT_NE(err.str().find("line 2"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(dir / "missing.exe"), std::string::npos) << err.str();
}

// A line that cannot run is told beside the batch file, for the launcher.
struct ReasonCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // A plain function pointer, so the lambdas given for it cannot capture; the folder comes in as
  // the argument.
  void (*arrange)(const std::string& dir);
  const char* line;    // the batch file's program line (after the folder)
  const char* reason;  // part of the reason
};

class CommandComReason : public CommandCom, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(CommandComReason, IsWrittenToTheErrFileOfTheBatchFileAndToStandardError) {
  const ReasonCase& c = GetParam();
  c.arrange(dir.path());
  // This name differs in case alone and must survive, so the reason file is written under its
  // exact name.
  WriteFile(dir / "ztman.err", "another name, not ours");
  // The old text is longer than the new one, so leftovers would show if the file were overwritten
  // without being cut.
  WriteFile(dir / "ZtMan.ERR", "an earlier reason, longer than this run's will be, by far, surely");
  EXPECT_EQ(RunBatch("@echo off\r\necho.\r\n" + dir / c.line + " " + dir / "Jashugan \r\n\r\n"), 1);

  const std::string reason = ReadFile(dir / "ZtMan.ERR");
  EXPECT_EQ(err.str(), "command.com: " + reason) << "the same text on standard error";
  EXPECT_EQ(reason.rfind(dir / "ZtMan.BaT, line 3: ", 0), 0u) << reason;
  EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  EXPECT_EQ(reason.back(), '\n');
  EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1);
  EXPECT_EQ(ReadFile(dir / "ztman.err"), "another name, not ours");
}

INSTANTIATE_TEST_SUITE_P(
    Batch, CommandComReason,
    ::testing::Values(
        ReasonCase{"NoSuchProgram", [](const std::string&) {}, "ZeNTrOx.eXe", "no such program"},
        ReasonCase{"NotExecutable",
                   [](const std::string& dir) {
                     // The file is found but has no execute permission, so the reason comes from
                     // the failed start and not from the name search.
                     WriteFile(dir + "/zentrox.exe", "#!/bin/sh\nexit 0\n", std::filesystem::perms::owner_read);
                   },
                   "ZeNTrOx.eXe", "Permission denied"}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// Starting the program is what counts: its exit code 7 is passed on and is no reason to report.
// The reason file of an earlier run is removed, so a launcher cannot take it for a new one.
TEST_F(CommandCom, ABatchFileThatRunsLeavesNoReason) {
  WriteScript(dir / "exit7.sh", 7);
  WriteFile(dir / "ZtMan.ERR", "an earlier reason");
  EXPECT_EQ(RunBatch("@echo off\r\n" + dir / "exit7.sh\r\n"), 7);  // the program's own error code
  EXPECT_FALSE(std::filesystem::exists(dir / "ZtMan.ERR"));
  EXPECT_EQ(RunCommandLine(dir / "missing.exe"), 1);  // no batch file: nothing beside it
  EXPECT_FALSE(std::filesystem::exists(dir / "ZtMan.ERR"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.ERR"));
}

// The last extension is replaced, so x.tar.bat keeps its .tar. A dot in a folder name does not
// count, and a name that merely begins with a dot has no extension, so .ERR is added to it.
TEST(CommandComReasonFile, IsTheBatchFilesBaseNameWithErr) {
  const std::pair<const char*, const char*> cases[] = {
      {"/w/ZtMan.BaT", "/w/ZtMan.ERR"}, {"ZtMan.BaT", "ZtMan.ERR"}, {"/w/x.tar.bat", "/w/x.tar.ERR"},
      {"/a.b/run", "/a.b/run.ERR"},     {"/w/.bat", "/w/.bat.ERR"}};
  for (const auto& [batch, reason] : cases)
    EXPECT_EQ(command_com::Interpreter::ReasonFile(batch), reason) << batch;
}

TEST_F(CommandCom, FindsTheBatchFileWithoutRegardToCase) {
  WriteFile(dir / "ZtMan.BaT", "@echo off\r\necho found\r\n");
  std::filesystem::current_path(dir.path());
  // The last name has no extension and still finds the batch file. The names are relative, which
  // is why the current folder was changed.
  for (const char* name : {"ztman.bat", "ZTMAN.BAT", "ztman"}) {
    out.str("");
    command_com::Interpreter interpreter(out, err);
    EXPECT_EQ(interpreter.RunCommand(name), 0) << name;
    EXPECT_EQ(out.str(), "found\n") << name;
  }
}

// The program itself: "/C" in either case; without it, a usage error.
int RunCommandCom(const std::vector<std::string>& args, const std::string& cwd, std::string& output) {
  TempFolder capture;
  const std::string outFile = capture / "out";
  zt::platform::SpawnOptions o;
  o.program = "/bin/sh";
  // The shell takes outFile as $0 and cwd as $1; after the shift, "$@" is the program with its
  // arguments. exec puts the program in the shell's place, so its exit code is the one waited for.
  // ZT_BIN_DIR must be set.
  o.args = {"sh", "-c", "cd \"$1\" && shift && exec \"$@\" >\"$0\" 2>&1", outFile, cwd,
            std::string(std::getenv("ZT_BIN_DIR")) + "/command.com"};
  o.args.insert(o.args.end(), args.begin(), args.end());
  zt::platform::ChildProcess child;
  int err = 0, code = -1;
  // A result of -1 means the process could not be started or waited for. The output is read after
  // the wait, when it is complete.
  if (!zt::platform::ChildProcess::Spawn(o, child, err) || !child.Wait(code, err)) return -1;
  output = ReadFile(outFile);
  return code;
}

TEST_F(CommandCom, TheProgramTakesSlashCInEitherCase) {
  WriteFile(dir / "ZtMan.BaT", "@echo off\r\necho.\r\necho  Garou\r\necho.\r\n" + dir / "exit5.sh\r\n\r\n");
  WriteScript(dir / "exit5.sh", 5);
  std::string output;
  EXPECT_EQ(RunCommandCom({"/C", "ZtMan.BaT"}, dir.path(), output), 5);
  EXPECT_EQ(output, "\n Garou\n\n");
  EXPECT_EQ(RunCommandCom({"/c", "ztman.bat"}, dir.path(), output), 5);
  // Exit code 1 instead of the script's 5 shows that the batch file was not run.
  EXPECT_EQ(RunCommandCom({"ZtMan.BaT"}, dir.path(), output), 1);
  EXPECT_NE(output.find("usage"), std::string::npos) << output;
}

TEST_F(CommandCom, TheProgramStartedAtAGateRunsTheBatchFileOnlyOnceItOpens) {
  WriteFile(dir / "ZtMan.BaT", "@echo off\r\n" + dir / "mark.sh\r\n");
  // The program it runs is told of no gate, and gets no descriptor of it.
  WriteFile(dir / "mark.sh",
            "#!/bin/sh\n[ -z \"${ZT_START_GATE+x}\" ] && [ ! -e /proc/$$/fd/3 ] || exit 9\n"
            "echo ran >> \"$(dirname \"$0\")/ran\"\nexit 5\n",
            std::filesystem::perms::owner_all);
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "opened" : "closed");
    std::filesystem::remove(dir / "ran");
    zt::platform::StartGate gate;
    int err = 0;
    ASSERT_TRUE(gate.Make(err)) << err;
    zt::platform::SpawnOptions o;
    o.program = std::string(std::getenv("ZT_BIN_DIR")) + "/command.com";
    o.args = {"command.com", "/C", "ZtMan.BaT"};
    o.folder = dir.path();
    o.gate = gate.ChildEnd();
    zt::platform::ChildProcess child;
    ASSERT_TRUE(zt::platform::ChildProcess::Spawn(o, child, err)) << err;
    gate.ChildStarted();
    if (open) {
      ASSERT_TRUE(gate.Open(err)) << err;
    } else {
      gate.Close();
    }
    int code = -1;
    ASSERT_TRUE(child.Wait(code, err)) << err;
    EXPECT_EQ(code, open ? 5 : 0);
    EXPECT_EQ(std::filesystem::exists(dir / "ran"), open);
  }
}

} // namespace
