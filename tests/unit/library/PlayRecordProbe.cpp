// Records launches into the play record named on the command line, one after
// another, and says "<n>" on a line once launch n is committed; the test
// kills it at some moment.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "library/PlayRecord.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  zt::library::PlayRecord record(argv[1]);
  const int count = std::atoi(argv[2]);
  for (int n = 1; n <= count; ++n) {
    zt::library::Launch launch;
    launch.archive = "game" + std::to_string(n % 7) + ".zip";
    launch.started = 1800000000 + n;
    launch.seconds = n;
    // Names of this run's own, so that no later run replaces them.
    const std::string run = "/shots/" + std::to_string(getpid()) + "/ShOT";
    launch.shots = {run + std::to_string(2 * n) + ".BmP", run + std::to_string(2 * n + 1) + ".BmP"};
    if (!record.RecordLaunch(launch)) return 1;
    std::printf("%d\n", n);
    std::fflush(stdout);
  }
  return 0;
}
