// Extracts one archive with the pipeline's settings; used by the tests that
// run the component under resource limits. Prints the file count, or the
// error on stderr with exit code 2.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "components/unzip/VCLUnZip.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: unzip_probe <zip> <folder> <threads>\n");
    return 1;
  }
  TVCLUnZip unzip;
  unzip.setOverwriteMode(TUZOverwriteMode::Always);
  unzip.setDoAll(true);
  unzip.setIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
  unzip.setThreads(std::atoi(argv[3]));
  unzip.setZipName(argv[1]);
  unzip.setDestDir(argv[2]);
  try {
    std::printf("%d\n", unzip.UnZip());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  return 0;
}
