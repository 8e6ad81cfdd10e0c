// command.com: the DOS command interpreter's stand-in. "command.com /C <command>"
// runs a batch file (found without regard to case) or a single command line.
#include <iostream>
#include <string>

#include "platform/Process.h"
#include "tools/command_com/Interpreter.h"

int main(int argc, char** argv) {
  // Started ahead of its run, it waits here, its own start-up done; a gate
  // closed unopened means the run was given up.
  if (zt::platform::WaitAtStartGate() == zt::platform::GateResult::Closed) return 0;
  int i = 1;
  while (i < argc && std::string(argv[i]) != "/C" && std::string(argv[i]) != "/c") ++i;
  if (i >= argc) {
    std::cerr << "usage: command.com /C <batch file or command>\n";
    return 1;
  }
  std::string command;
  for (++i; i < argc; ++i) {
    if (!command.empty()) command += ' ';
    command += argv[i];
  }
  command_com::Interpreter interpreter(std::cout, std::cerr);
  const int code = interpreter.RunCommand(command);
  std::cout.flush();
  return code;
}
