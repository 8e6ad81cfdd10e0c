// zt_unzip_cli <zip> <folder> [threads]: extracts one archive with the
// component and the launch pipeline's settings (the benchmark's extractor).
// Threads 0 or absent: one per core.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "components/unzip/VCLUnZip.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: zt_unzip_cli <zip> <folder> [threads]\n");
    return 1;
  }
  TVCLUnZip unzip;
  unzip.setOverwriteMode(TUZOverwriteMode::Always);
  unzip.setDoAll(true);
  unzip.setIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
  unzip.setThreads(argc == 4 ? std::atoi(argv[3]) : 0);
  unzip.setZipName(argv[1]);
  unzip.setDestDir(argv[2]);
  try {
    unzip.UnZip();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  return 0;
}
