// unzip_bench <zip> <work folder> <zt_unzip_cli> [repetitions]
// Times extractions of one archive side by side: our component with one
// worker and with one per core, both inside this process (what the launcher
// pays per archive) and as the zt_unzip_cli process (start-up included, as
// for the peers), `bsdtar -xf` and `unzip -o -j`. Each run gets an empty
// destination (emptied outside the timing); the extractors take turns in
// every round, and each figure is the median of the rounds. Every
// extractor's output is compared with bsdtar's once. The start-up cost of
// the processes is measured on an archive without members. The floor is
// libdeflate alone on one thread: each member's bytes read, inflated whole,
// their CRC checked and written, with nothing else around it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BareInflate.h"
#include "bench/common/LaunchSettings.h"
#include "components/unzip/VCLUnZip.h"
#include "platform/Cores.h"

namespace fs = std::filesystem;

namespace {

struct Extractor {
  std::string label;
  std::string command; // with {zip} and {dest} filled in; empty: in process
  int threads = 0;     // in process: worker count; kBareInflate: the libdeflate floor
  std::vector<double> ms;
};

constexpr int kBareInflate = -1;

std::string Quote(const std::string& s) { return "'" + s + "'"; }


int InProcess(const std::string& zip, const fs::path& dest, int threads) {
  TVCLUnZip unzip;
  zt::bench::LaunchSettings(unzip);
  unzip.setThreads(threads);
  unzip.setZipName(zip);
  unzip.setDestDir(dest.string());
  try {
    unzip.UnZip();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

double RunOnce(const Extractor& e, const std::string& zip, const fs::path& dest) {
  fs::remove_all(dest);
  fs::create_directories(dest);
  const auto start = std::chrono::steady_clock::now();
  const int rc = !e.command.empty()         ? std::system(e.command.c_str())
                 : e.threads == kBareInflate ? (zt::bench::BareInflate({{zip, dest.string()}}, 1) ? 0 : 1)
                                             : InProcess(zip, dest, e.threads);
  const auto end = std::chrono::steady_clock::now();
  if (rc != 0) {
    std::fprintf(stderr, "failed (%d): %s\n", rc, e.label.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

std::string Filled(std::string command, const std::string& zip, const fs::path& dest) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{zip}", Quote(zip)},
                                   {"{dest}", Quote(dest.string())}}) {
    for (std::size_t at; (at = command.find(key)) != std::string::npos;) command.replace(at, key.size(), value);
  }
  return command;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// True when both folders hold the same files with the same bytes.
bool SameTree(const fs::path& a, const fs::path& b) {
  std::vector<std::string> na, nb;
  for (const auto& e : fs::directory_iterator(a)) na.push_back(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(b)) nb.push_back(e.path().filename().string());
  std::sort(na.begin(), na.end());
  std::sort(nb.begin(), nb.end());
  if (na != nb) return false;
  for (const std::string& n : na)
    if (Bytes(a / n) != Bytes(b / n)) return false;
  return true;
}

std::uintmax_t TreeBytes(const fs::path& dir) {
  std::uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(dir)) total += e.file_size();
  return total;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: unzip_bench <zip> <work folder> <zt_unzip_cli> [repetitions]\n");
    return 1;
  }
  const std::string zip = fs::absolute(argv[1]).string();
  const fs::path work = fs::absolute(argv[2]);
  const std::string cli = fs::absolute(argv[3]).string();
  const int reps = argc == 5 ? std::max(1, std::atoi(argv[4])) : 9;
  const unsigned cores = unsigned(zt::platform::UsableCores());
  const fs::path dest = work / "out";
  const fs::path reference = work / "reference";

  const std::string n = std::to_string(cores);
  std::vector<Extractor> all = {
      {"TVCLUnZip Threads=1", "", 1, {}},
      {"TVCLUnZip Threads=" + n, "", int(cores), {}},
      {"zt_unzip_cli Threads=1", Quote(cli) + " {zip} {dest} 1", 0, {}},
      {"zt_unzip_cli Threads=" + n, Quote(cli) + " {zip} {dest} " + n, 0, {}},
      {"bsdtar -xf", "bsdtar -xf {zip} -C {dest}", 0, {}},
      {"unzip -o -j", "unzip -qq -o -j {zip} -d {dest}", 0, {}},
      {"libdeflate alone, 1 thread", "", kBareInflate, {}},
  };
  const std::size_t bsdtarAt = 4;
  const std::size_t floorAt = 6;
  for (Extractor& e : all) e.command = Filled(e.command, zip, dest);

  // Warm-up, and the output check against bsdtar's.
  RunOnce(all[bsdtarAt], zip, dest);
  fs::remove_all(reference);
  fs::rename(dest, reference);
  for (Extractor& e : all) {
    RunOnce(e, zip, dest);
    if (!SameTree(dest, reference)) {
      std::fprintf(stderr, "%s: output differs from bsdtar's\n", e.label.c_str());
      return 1;
    }
  }
  const double mb = double(TreeBytes(reference)) / (1024.0 * 1024.0);

  for (int r = 0; r < reps; ++r)
    for (Extractor& e : all) e.ms.push_back(RunOnce(e, zip, dest));

  // Process start-up alone: the same commands on an archive without members.
  const std::string empty = (work / "empty.zip").string();
  {
    std::ofstream out(empty, std::ios::binary);
    const char record[22] = {'P', 'K', 5, 6};
    out.write(record, sizeof record);
  }
  std::vector<Extractor> startup = {{"zt_unzip_cli", Filled(Quote(cli) + " {zip} {dest} 1", empty, dest), 0, {}},
                                    {"bsdtar -xf", Filled("bsdtar -xf {zip} -C {dest}", empty, dest), 0, {}}};
  for (int r = 0; r < reps; ++r)
    for (Extractor& e : startup) e.ms.push_back(RunOnce(e, empty, dest));

  const double bsdtar = Median(all[bsdtarAt].ms);
  std::printf("archive %s: %.1f MB extracted, %d rounds, %u cores visible\n", zip.c_str(), mb, reps, cores);
  std::printf("%-26s %10s %10s %10s %12s\n", "extractor", "median ms", "min ms", "MB/s", "vs bsdtar");
  for (const Extractor& e : all) {
    const double med = Median(e.ms);
    std::printf("%-26s %10.1f %10.1f %10.0f %11.2fx\n", e.label.c_str(), med,
                *std::min_element(e.ms.begin(), e.ms.end()), mb / (med / 1000.0), bsdtar / med);
  }
  // Round by round: TVCLUnZip with one worker against bsdtar and the floor.
  for (const std::size_t peer : {bsdtarAt, floorAt}) {
    std::vector<double> ratio;
    for (int r = 0; r < reps; ++r) ratio.push_back(all[0].ms[std::size_t(r)] / all[peer].ms[std::size_t(r)]);
    std::sort(ratio.begin(), ratio.end());
    std::printf("%s / %s per round: min %.2f median %.2f max %.2f\n", all[0].label.c_str(), all[peer].label.c_str(),
                ratio.front(), Median(ratio), ratio.back());
  }
  std::printf("process start-up (empty archive): zt_unzip_cli %.1f ms, bsdtar %.1f ms\n", Median(startup[0].ms),
              Median(startup[1].ms));
  fs::remove_all(dest);
  fs::remove_all(reference);
  return 0;
}
