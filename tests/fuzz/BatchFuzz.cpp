// The command interpreter's batch reader: any batch file runs to its end or
// stops at a bad line with a message, and the programs it names are only
// recorded (FakeProcess.cpp), never started.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/fuzz/FuzzScratch.h"
#include "tools/command_com/Interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = zt::fuzz::ScratchFolder().Put("START.BAT", data, size);
  std::ostringstream out, err;
  command_com::Interpreter interpreter(out, err);
  const int code = interpreter.RunBatch(file);
  if (code != 0 && code != 1) std::abort();  // the stand-in programs all end with 0
  if (code == 1 && err.str().rfind("command.com: ", 0) != 0) std::abort();
  if (code == 0 && !err.str().empty()) std::abort();
  return 0;
}
