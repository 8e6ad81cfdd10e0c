// DOS programs behind command.com: which programs are DOS programs, the DOS
// form of a program line, DOSBox's command and configuration, and the run of a
// batch file whose program is a DOS program (with a DOSBox that records what
// it was given).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tools/command_com/DosBox.h"
#include "tools/command_com/DosProgram.h"
#include "tools/command_com/Interpreter.h"
#include "tools/command_com/LineWords.h"
#include "unit/appexec/TestSupport.h"

using namespace test_support;

namespace {

// The literal is split after \x7f because the E that follows is itself a hex digit and would be
// read into the escape. The explicit length takes 7 bytes, and 57 zeros bring the string to 64.
const std::string kElf = std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(57, '\0');

// The first bytes decide before the name does. MZ or ZM means DOS, while an ELF header or #! means
// native even under .com or .exe. Content that matches none of these counts as DOS only under one
// of those two extensions, in either case. So the four bytes of game.com are a DOS program there
// and not in "run".
TEST(DosProgram, TellsDosProgramsByTheirFirstBytesAndComNames) {
  TempFolder dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool dos;
  };
  // The byte strings without a signature cover the edges: an empty .com or .exe still counts as
  // DOS by its name, and "m" holds a single byte, too short for a two-byte signature.
  const Case cases[] = {
      {"zentrox.exe", "MZ\x90\x00rest", true},  {"ZENTROX.EXE", "ZMold header", true},
      {"native.exe", kElf, false},              {"script.exe", "#!/bin/sh\nexit 0\n", false},
      {"game.com", "\xb4\x4c\xcd\x21", true},   {"GAME.COM", "", true},
      {"elf.com", kElf, false},                 {"shell.com", "#!/bin/sh\n", false},
      {"com-image.exe", "\xb4\x4c\xcd\x21", true}, {"GAME2.EXE", "\xeb\x3c", true},
      {"empty.exe", "", true},                  {"plain.txt", "plain text", false},
      {"m", "M", false},                        {"run", "\xb4\x4c\xcd\x21", false},
  };
  for (const Case& c : cases) {
    WriteFile(dir / c.name, c.bytes);
    EXPECT_EQ(command_com::IsDosProgram(dir / c.name), c.dos) << c.name;
  }
  // An .exe name is not enough when there is no file, unlike empty.exe above, which exists with no
  // content.
  EXPECT_FALSE(command_com::IsDosProgram(dir / "missing.exe"));
}

class DosLine : public ::testing::Test {
 protected:
  // The names on disk differ in case from those in many of the lines below, so a line's path is
  // matched only if case is ignored.
  DosLine() {
    fs::create_directories(work + "/Jashugan");
    fs::create_directories(work + "/LongFolderName");
    WriteFile(work + "/zentrox.exe", "MZ");
    WriteFile(work + "/Jashugan/rom-p1.p1", "rom");
  }

  // The DOS line for `line` (the folder `work`), or "error: <why>".
  std::string Dos(const std::string& line, const std::string& folder) {
    // The words must come from the same line and folder as the other arguments. On failure the
    // reason is returned in place of the DOS line, so one string comparison covers both outcomes.
    std::string dos, why;
    if (!command_com::DosCommandLine(line, command_com::ProgramWords(line, folder), folder, dos, why))
      return "error: " + why;
    return dos;
  }

  TempFolder dir;
  // Declared after dir because it is initialised from it. The blank in "my dir" is deliberate: the
  // lines are unquoted, so a plain split at blanks would cut every path below this folder in two.
  const std::string work = dir / "my dir/Zentrox.Man";
};

TEST_F(DosLine, PathsInsideTheWorkFolderTakeTheirDosFormAndEverythingElseStandsAsItIs) {
  const std::string w = work;
  // Only the last folder is in capitals here, and no folder of that spelling is created. The line
  // still has to be recognised as lying inside work.
  const std::string W = dir / "my dir/ZENTROX.MAN";
  struct Case {
    std::string line;
    std::string dos;
  };
  const Case cases[] = {
      // The launch line with no option: one blank after the game folder.
      {w + "/ZeNTrOx.eXe " + w + "/Jashugan ", "C:\\ZENTROX.EXE C:\\JASHUGAN "},
      // Options: two blanks before the first switch, each switch as it stands.
      {w + "/ZeNTrOx.eXe " + w + "/Jashugan  -v -f2 -s25", "C:\\ZENTROX.EXE C:\\JASHUGAN  -v -f2 -s25"},
      {w + "/zentrox.exe " + w + "/Jashugan  -v -vga -noanalyse -modex -f4 -s100",
       "C:\\ZENTROX.EXE C:\\JASHUGAN  -v -vga -noanalyse -modex -f4 -s100"},
      // Mixed case in the folder and the names.
      {W + "/ZENTROX.EXE " + W + "/jashugan -vga", "C:\\ZENTROX.EXE C:\\JASHUGAN -vga"},
      // A file below a folder, the work folder itself, a path not there yet.
      {w + "/zentrox.exe " + w + "/Jashugan/ROM-P1.P1", "C:\\ZENTROX.EXE C:\\JASHUGAN\\ROM-P1.P1"},
      {w + "/zentrox.exe " + w, "C:\\ZENTROX.EXE C:\\"},
      // Paths outside the work folder, bare names and DOS switches pass unchanged.
      {w + "/zentrox.exe /etc/hosts Jashugan /s C:\\X -v", "C:\\ZENTROX.EXE /etc/hosts Jashugan /s C:\\X -v"},
      {w + "/zentrox.exe\t-v", "C:\\ZENTROX.EXE\t-v"},
      // Names DOS cannot show, a program outside the folder, a tail too long.
      {w + "/zentrox.exe " + w + "/LongFolderName",
       "error: the DOS program cannot be given \"" + w + "/LongFolderName\": \"LongFolderName\" is not a DOS name "
       "(at most 8 characters, a dot and 3 more)"},
      {"/bin/sh -v", "error: the DOS program \"/bin/sh\" lies outside the folder " + w + " that DOSBox is given as C:"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dos(c.line, work), c.dos) << c.line;
  // A path not there yet is known by its words only: one without blanks.
  const std::string plain = dir / "Zentrox.Man";
  fs::create_directories(plain);
  WriteFile(plain + "/zentrox.exe", "MZ");
  // Neither shots nor new.bmp exists, yet the path is converted like one that does.
  EXPECT_EQ(Dos(plain + "/zentrox.exe " + plain + "/shots/new.bmp", plain), "C:\\ZENTROX.EXE C:\\SHOTS\\NEW.BMP");
  // The limit covers what follows the program, including the blank before it: 1 + 125 = 126
  // characters pass, and one more x makes 127, which is refused below.
  EXPECT_EQ(Dos(w + "/zentrox.exe " + std::string(125, 'x'), work), "C:\\ZENTROX.EXE " + std::string(125, 'x'));
  EXPECT_NE(Dos(w + "/zentrox.exe " + std::string(126, 'x'), work).find("more than DOS's 126"), std::string::npos);
}

TEST_F(DosLine, APathWithBlanksIsOneWordWhereItNamesAFile) {
  using command_com::ProgramWords;
  // Cut at its first blank, the program's path gives exactly this file, so a search that stopped
  // at the first existing name would pick it.
  WriteFile(dir / "my", "a file named like the first half of the path");
  WriteScript(work + "/run.sh", 0);
  auto texts = [](const std::vector<command_com::LineWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
  };
  // The longest run of words naming a file is the program, not the file "my".
  EXPECT_EQ(texts(ProgramWords(work + "/run.sh " + work + "/Jashugan  -v", work)),
            (std::vector<std::string>{work + "/run.sh", work + "/Jashugan", "-v"}));
  // Inside the folder only: a path elsewhere keeps its words apart.
  EXPECT_EQ(texts(ProgramWords(work + "/run.sh " + dir / "my dir", work)),
            (std::vector<std::string>{work + "/run.sh", dir / "my", "dir"}));
  // No run of words names an existing file beyond "my", so the line falls apart at its blanks,
  // even within the path.
  EXPECT_EQ(texts(ProgramWords(dir / "my dir/none.exe -v", work)),
            (std::vector<std::string>{dir / "my", "dir/none.exe", "-v"}));
}

// Joining words over blanks is needed for the folder's own path but must stop at the game folder.
// Otherwise "Jashugan  -v" would be taken as the existing file of that name and the switch would
// be lost.
TEST_F(DosLine, AFileNamedLikeTheGameFolderPlusASwitchNeverTakesTheSwitch) {
  using command_com::ProgramWords;
  auto texts = [](const std::vector<command_com::LineWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
  };
  // The work folder with blanks in its path (an unquoted temporary folder)
  // and without, each holding members of an archive written flat into it.
  const std::string plain = dir / "Zentrox.Man";
  fs::create_directories(plain + "/Jashugan");
  WriteFile(plain + "/zentrox.exe", "MZ");
  struct Switches { const char* line; std::vector<std::string> words; };
  // Each entry pairs the text after the game folder with the words it must yield. The last is a
  // lone blank, which yields no word.
  const Switches cases[] = {{"  -v", {"-v"}}, {"  -v -f2", {"-v", "-f2"}}, {" -v", {"-v"}}, {" ", {}}};
  for (const std::string& folder : {work, plain}) {
    WriteScript(folder + "/run.sh", 0);
    // The last name differs from "Jashugan  -v" only in case, so a lookup that ignores case would
    // find it as well.
    for (const char* member : {"Jashugan  -v", "Jashugan -v", "Jashugan  -v -f2", "JASHUGAN  -V"})
      WriteFile(folder + "/" + member, "from the BIOS archive");
    for (const Switches& c : cases) {
      const std::string tail = folder + "/Jashugan" + c.line;
      std::vector<std::string> want = {folder + "/run.sh", folder + "/Jashugan"};
      want.insert(want.end(), c.words.begin(), c.words.end());
      // The same tail is checked behind a native script and, below, behind the DOS program, where
      // the blanks must survive too.
      EXPECT_EQ(texts(ProgramWords(folder + "/run.sh " + tail, folder)), want) << tail;
      // The DOS program gets the game folder and the switches apart.
      EXPECT_EQ(Dos(folder + "/zentrox.exe " + tail, folder), "C:\\ZENTROX.EXE C:\\JASHUGAN" + std::string(c.line))
          << tail;
    }
  }
  // Files named like switches in the folder the line runs in never join them.
  const fs::path was = fs::current_path();
  // The switches are relative names, so the files below could be found only from the folder the
  // process is in.
  fs::current_path(plain);
  WriteFile(plain + "/-v -f2", "from the BIOS archive");
  WriteFile(plain + "/-v  -f2", "from the BIOS archive");
  EXPECT_EQ(texts(ProgramWords(plain + "/run.sh " + plain + "/Jashugan  -v -f2", plain)),
            (std::vector<std::string>{plain + "/run.sh", plain + "/Jashugan", "-v", "-f2"}));
  EXPECT_EQ(texts(ProgramWords(plain + "/run.sh " + plain + "/Jashugan  -v  -f2", plain)),
            (std::vector<std::string>{plain + "/run.sh", plain + "/Jashugan", "-v", "-f2"}));
  // The current folder belongs to the whole process, so later tests would inherit the change. The
  // checks above are EXPECTs, which do not return early, so a mismatch there still reaches this
  // line.
  fs::current_path(was);
}

TEST(DosBoxCommand, MountsTheFolderSecuresDosBoxRunsTheLineAndExits) {
  // The path has a blank, so the mount command must quote it. With no user configuration and no
  // shown file, the result has a single -conf and no type command.
  command_com::DosBoxJob job{"/usr/bin/dosbox", "/tmp/my dir/Zentrox.Man", "/tmp/my dir/Zentrox.Man/ZtMan.dosbox.conf",
                             "", "C:\\ZENTROX.EXE C:\\JASHUGAN  -v"};
  std::vector<std::string> args;
  std::string why;
  ASSERT_TRUE(command_com::DosBoxArguments(job, args, why)) << why;
  // The order matters: the drive is mounted before it is selected, and secure mode comes after the
  // mount because it blocks further mounting. The final exit closes DOSBox once the program ends.
  const std::vector<std::string> tail = {"-c", "@echo off", "-c", "mount c \"/tmp/my dir/Zentrox.Man\"",
                                         "-c", "c:",        "-c", "config -securemode",
                                         "-c", "cls",       "-c", "C:\\ZENTROX.EXE C:\\JASHUGAN  -v",
                                         "-c", "exit"};
  std::vector<std::string> want = {"/usr/bin/dosbox", "-conf", job.config};
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(args, want);

  job.userConfig = "/home/u/.config/zentrox-manager/dosbox.conf";
  ASSERT_TRUE(command_com::DosBoxArguments(job, args, why)) << why;
  want = {"/usr/bin/dosbox", "-conf", job.config, "-conf", job.userConfig};
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(args, want) << "the user's configuration is read after ours";

  job.userConfig.clear();
  job.shownFile = "C:\\ZTMAN.TXT";
  ASSERT_TRUE(command_com::DosBoxArguments(job, args, why)) << why;
  const auto cls = std::find(args.begin(), args.end(), "cls");
  // The comparison below reads five arguments starting at cls, so the test must stop here if fewer
  // are left.
  ASSERT_LT(cls + 4, args.end());
  EXPECT_EQ(std::vector<std::string>(cls, cls + 5),
            (std::vector<std::string>{"cls", "-c", "type C:\\ZTMAN.TXT", "-c", job.dosLine}))
      << "the echoed text is typed on the cleared screen before the program";

  // The folder is placed inside the quoted mount command, where a quote or line break would end it
  // early and the other characters have a meaning to a DOS shell. Such a folder is refused, and
  // the reason names it.
  for (const char* folder : {"/tmp/a\"b", "/tmp/100%", "/tmp/a>b", "/tmp/a|b", "/tmp/a\nb"}) {
    job.root = folder;
    // Cleared on each round so that the text of an earlier folder cannot satisfy the check.
    why.clear();
    EXPECT_FALSE(command_com::DosBoxArguments(job, args, why)) << folder;
    EXPECT_NE(why.find(folder), std::string::npos) << why;
  }
}

TEST(DosBoxCommand, TheConfigurationSetsUpAGame) {
  const std::string config = command_com::DosBoxConfig();
  // Where a string starts with a section's name, the match also fixes that section's first
  // settings and their order. cycles=max is looked for without its section.
  for (const char* line : {"[sdl]\nfullscreen=true\n", "[dosbox]\nmachine=svga_s3\nmemsize=63\n", "cycles=max\n",
                           "[sblaster]\nsbtype=sb16\nsbbase=220\nirq=7\ndma=1\nhdma=5\n"})
    EXPECT_NE(config.find(line), std::string::npos) << line;
  EXPECT_EQ(config.find("[autoexec]"), std::string::npos) << "the commands are given on the command line";
}

TEST(DosBoxCommand, FindsDosBoxOrSaysWhatToInstall) {
  TempFolder bin;
  WriteScript(bin / "dosbox", 0);
  WriteScript(bin / "dosbox-x", 0);
  std::string why;
  {
    // PATH holds only the test's folder, so a DOSBox installed on the machine cannot be found. An
    // empty name stands for dosbox, a bare name is looked up in PATH, and a full path is taken as
    // given.
    ScopedEnv path("PATH", bin.path());
    EXPECT_EQ(command_com::FindDosBox("", "zentrox.exe", why), bin / "dosbox");
    EXPECT_EQ(command_com::FindDosBox("dosbox-x", "zentrox.exe", why), bin / "dosbox-x");
    EXPECT_EQ(command_com::FindDosBox(bin / "dosbox-x", "zentrox.exe", why), bin / "dosbox-x");
  }
  ScopedEnv path("PATH", "/nonexistent");
  EXPECT_EQ(command_com::FindDosBox("", "zentrox.exe", why), "");
  EXPECT_EQ(why, "DOSBox is needed to run the DOS program zentrox.exe: install the dosbox package");
  // A name that was asked for but not found gets its own message, pointing at the setting instead
  // of the package.
  EXPECT_EQ(command_com::FindDosBox("dosbox-staging", "zentrox.exe", why), "");
  EXPECT_NE(why.find("ZT_DOSBOX names, \"dosbox-staging\""), std::string::npos) << why;
}

// A batch file whose program is a DOS program, run by an interpreter whose
// DOSBox is a script that records its arguments and our configuration.
class DosBatch : public ::testing::Test {
 protected:
  DosBatch() {
    fs::create_directories(work + "/Jashugan");
    fs::create_directories(config + "/zentrox-manager");
    WriteFile(work + "/zentrox.exe", "MZ stand-in");
    // The script prints each argument in brackets, so blanks and word limits show. It copies its
    // second argument, the file after the first -conf, and ends with 4, a status the tests can
    // tell from success and from the interpreter's own 1.
    WriteFile(fake, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + dir / "args" +
                        "\"\ncp \"$2\" \"" + dir / "conf-copy" + "\"\nexit 4\n",
              fs::perms::owner_all);
    // Run names the batch file without a folder, so it is found only from here.
    fs::current_path(work);
  }

  int Run(const std::string& line) {
    WriteFile(work + "/ZtMan.BaT", "@echo off\r\necho.\r\n" + line + "\r\n\r\n");
    command_com::Interpreter interpreter(out, err);
    return interpreter.RunCommand("ZtMan.BaT");
  }

  TempFolder dir;
  // Declared after dir, so it is destroyed before it; the constructor leaves the process in a
  // folder below dir.
  KeepCurrentFolder keep;
  const std::string work = dir / "Zentrox.Man";
  const std::string config = dir / "config";
  const std::string fake = dir / "fake-dosbox";
  // Points the configuration folder into the temporary one, so a DOSBox.conf of the person running
  // the tests has no effect.
  ScopedEnv xdg{"XDG_CONFIG_HOME", config};
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(DosBatch, ADosProgramRunsInDosBoxWithTheFolderAsDriveC) {
  ScopedEnv dosbox("ZT_DOSBOX", fake);
  const std::string batch = "@echo off\r\necho.\r\n" + work + "/ZeNTrOx.eXe " + work + "/Jashugan  -v\r\n\r\n";
  EXPECT_EQ(Run(work + "/ZeNTrOx.eXe " + work + "/Jashugan  -v"), 4) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(ReadFile(work + "/ZtMan.BaT"), batch) << "the batch file's bytes stay as they are";
  const std::string conf = work + "/ZtMan.dosbox.conf";
  // The batch's "echo." is why a type command appears: even one empty line is shown in DOSBox.
  EXPECT_EQ(ReadFile(dir / "args"), "[-conf]\n[" + conf + "]\n[-c]\n[@echo off]\n[-c]\n[mount c \"" + work +
                                        "\"]\n[-c]\n[c:]\n[-c]\n[config -securemode]\n[-c]\n[cls]\n[-c]\n"
                                        "[type C:\\ZTMAN.TXT]\n[-c]\n[C:\\ZENTROX.EXE C:\\JASHUGAN  -v]\n[-c]\n[exit]\n");
  EXPECT_EQ(ReadFile(dir / "conf-copy"), command_com::DosBoxConfig());

  // The name on disk has capitals, and the argument has to repeat them.
  WriteFile(config + "/zentrox-manager/DOSBox.conf", "[sdl]\nfullscreen=false\n");
  EXPECT_EQ(Run(work + "/zentrox.exe"), 4);
  EXPECT_NE(ReadFile(dir / "args").find("[-conf]\n[" + conf + "]\n[-conf]\n[" + config +
                                        "/zentrox-manager/DOSBox.conf]\n[-c]\n"),
            std::string::npos)
      << ReadFile(dir / "args");
}

TEST_F(DosBatch, TheEchoedLinesShowInDosBoxAndNotOnTheStandardOutput) {
  ScopedEnv dosbox("ZT_DOSBOX", fake);
  // Of the two blanks after echo, the first separates and the second belongs to the text, so the
  // shown line begins with one blank.
  WriteFile(work + "/ZtMan.BaT", "@echo off\r\necho.\r\necho  Big Fight 2 <100%>\r\necho.\r\n" + work +
                                     "/zentrox.exe\r\necho after\r\n");
  command_com::Interpreter interpreter(out, err);
  // The echo after the program leaves its status 4 as the batch's result.
  EXPECT_EQ(interpreter.RunCommand("ZtMan.BaT"), 4) << err.str();
  EXPECT_EQ(ReadFile(work + "/ZtMan.TXT"), "\r\n Big Fight 2 <100%>\r\n\r\n") << "typed as it stands, in DOS's lines";
  EXPECT_NE(ReadFile(dir / "args").find("[cls]\n[-c]\n[type C:\\ZTMAN.TXT]\n[-c]\n[C:\\ZENTROX.EXE]\n"),
            std::string::npos)
      << ReadFile(dir / "args");
  EXPECT_EQ(out.str(), "after\n") << "only what follows the DOS program is left for the standard output";
}

TEST_F(DosBatch, ANativeProgramsEchoedLinesStayOnTheStandardOutputBeforeIt) {
  WriteFile(work + "/run.sh", "#!/bin/sh\necho ran\n", fs::perms::owner_all);
  WriteFile(work + "/ZtMan.BaT", "@echo off\r\necho first\r\n" + work + "/run.sh\r\n");
  command_com::Interpreter interpreter(out, err);
  EXPECT_EQ(interpreter.RunCommand("ZtMan.BaT"), 0) << err.str();
  // "ran" is missing because the script writes to the process's standard output, not to the stream
  // given to the interpreter.
  EXPECT_EQ(out.str(), "first\n");
  EXPECT_FALSE(fs::exists(work + "/ZtMan.TXT"));
}

TEST_F(DosBatch, AComImageNamedExeRunsInDosBox) {
  ScopedEnv dosbox("ZT_DOSBOX", fake);
  // Replaces the MZ file the constructor wrote, so only the .exe name marks it as a DOS program.
  WriteFile(work + "/zentrox.exe", "\xb4\x4c\xcd\x21");  // mov ah,4Ch; int 21h: no MZ header
  EXPECT_EQ(Run(work + "/zentrox.exe " + work + "/Jashugan"), 4) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(ReadFile(dir / "args").find("[C:\\ZENTROX.EXE C:\\JASHUGAN]\n"), std::string::npos)
      << ReadFile(dir / "args");
}

TEST_F(DosBatch, WithoutDosBoxNothingRunsAndTheErrorSaysWhatToInstall) {
  // The folder holds fake-dosbox but nothing called dosbox, so the search fails.
  ScopedEnv path("PATH", dir.path());
  EXPECT_EQ(Run(work + "/ZeNTrOx.eXe " + work + "/Jashugan "), 1);
  // The message gives the program's name as it is on disk, not in the mixed case of the batch
  // line.
  EXPECT_EQ(err.str(), "command.com: ZtMan.BaT, line 3: DOSBox is needed to run the DOS program "
                       "zentrox.exe: install the dosbox package\n");
  // DOSBox is looked for before the configuration is written, so a failed search leaves no file
  // behind.
  EXPECT_FALSE(fs::exists(work + "/ZtMan.dosbox.conf")) << "nothing is written or run";
}

TEST_F(DosBatch, ANativeProgramInAFolderWithBlanksRunsWithItsArguments) {
  const std::string spaced = dir / "my dir/Zentrox.Man";
  fs::create_directories(spaced + "/Jashugan");
  // The #! makes this a native program despite its .exe name. It records its own path and then
  // each argument, one bracketed line apiece.
  WriteFile(spaced + "/zentrox.exe", "#!/bin/sh\nprintf '[%s]\\n' \"$0\" \"$@\" > \"" + dir / "args" + "\"\n",
            fs::perms::owner_all);
  WriteFile(spaced + "/ZtMan.BaT", "@echo off\r\n" + spaced + "/ZeNTrOx.eXe " + spaced + "/Jashugan  -v\r\n");
  fs::current_path(spaced);
  command_com::Interpreter interpreter(out, err);
  EXPECT_EQ(interpreter.RunCommand("ZtMan.BaT"), 0) << err.str();
  // The program is started under its name on disk, the path with the blank arrives as one
  // argument, and the two blanks before -v add no empty one.
  EXPECT_EQ(ReadFile(dir / "args"), "[" + spaced + "/zentrox.exe]\n[" + spaced + "/Jashugan]\n[-v]\n");
}

} // namespace
