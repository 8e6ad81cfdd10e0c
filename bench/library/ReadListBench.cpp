// Reading a MAME -listxml list of 250 MB (make_mame_list.py) for a ROM folder
// of 20,000 archives, against `xmllint --stream` reading the same file, in
// turns; then the resident memory the reading left.
//   zt-bench-read-list <list.xml> [repetitions] [archives]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/Figures.h"
#include "library/MetadataRead.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double RunXmllint(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("xmllint", "xmllint", "--stream", "--noout", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "xmllint failed on %s\n", path.c_str());
    std::exit(1);
  }
  return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <list.xml> [repetitions] [archives]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int reps = argc > 2 ? std::atoi(argv[2]) : 7;
  const int count = argc > 3 ? std::atoi(argv[3]) : 20000;
  const double mb = double(std::filesystem::file_size(path)) / 1e6;
  // Every third machine of the list is in the folder.
  std::vector<std::string> archives;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "g%05d.zip", i * 3);
    archives.push_back(name);
  }
  const zt::library::ArchiveIndex present(archives);
  const double rssBefore = zt::bench::RssMiB();

  std::vector<double> ours, floor, ratio;
  std::size_t kept = 0;
  for (int r = 0; r < reps; ++r) {
    // Alternated, the floor first every other time.
    double a = 0, b = 0;
    if (r % 2) b = RunXmllint(path);
    {
      const auto start = std::chrono::steady_clock::now();
      const zt::library::MetadataRead read = zt::library::ReadDat(path, present);
      a = Seconds(start);
      if (read.problem) {
        std::fprintf(stderr, "%s\n", read.problem->Text().c_str());
        return 1;
      }
      kept = read.games.size();
    }
    if (r % 2 == 0) b = RunXmllint(path);
    ours.push_back(mb / a);
    floor.push_back(mb / b);
    ratio.push_back(a / b);
  }
  // The games kept, held once more, for the memory they take.
  const zt::library::MetadataRead held = zt::library::ReadDat(path, present);
  const double rssHeld = zt::bench::RssMiB();
  const double peak = zt::bench::StatusMiB("VmHWM:");

  std::printf("reading a %.0f MB MAME list for %d archives (%zu kept), %d repetitions\n\n", mb, count, kept, reps);
  std::printf("| what | min | median | max |\n|---|---|---|---|\n");
  zt::bench::Row("ours, MB/s", ours);
  zt::bench::Row("xmllint --stream, MB/s", floor);
  zt::bench::Row("time ratio, ours / xmllint", ratio);
  std::printf("\nresident memory: %.1f MiB before, %.1f MiB holding the %zu games, peak %.1f MiB\n", rssBefore,
              rssHeld, held.games.size(), peak);
  return 0;
}
