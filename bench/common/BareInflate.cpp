/*
 * Reads the central directories of all archives first and gathers their deflated members into one
 * job list, so an unreadable directory returns false before anything is written. The threads then
 * draw jobs through a shared atomic index, each with its own decompressor and buffers. A failed
 * member clears the shared flag while the others still run, so false can leave files behind.
 */
#include "bench/common/BareInflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "components/unzip/MemberNames.h"
#include "components/unzip/ZipDirectory.h"

namespace zt::bench {
namespace {

struct Job {
  const std::string* zip;
  const std::string* dest;
  zt::unzip::CentralEntry entry;
};

unsigned Le16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

bool InflateOne(const Job& job, libdeflate_decompressor* d, std::vector<char>& packed, std::vector<char>& out) {
  const zt::unzip::CentralEntry& e = job.entry;
  std::FILE* in = std::fopen(job.zip->c_str(), "rb");
  if (!in) return false;
  unsigned char header[30];
  // The name and extra lengths come from the local header, as its extra field can differ from the
  // central one: lengths 8 and 28 put the data at localOffset + 30 + 36.
  bool ok = std::fseek(in, long(e.localOffset), SEEK_SET) == 0 && std::fread(header, 1, 30, in) == 30 &&
            std::fseek(in, long(Le16(header + 26) + Le16(header + 28)), SEEK_CUR) == 0;
  packed.resize(e.compressedSize);
  out.resize(e.size);
  ok = ok && std::fread(packed.data(), 1, packed.size(), in) == packed.size();
  std::fclose(in);
  size_t got = 0;
  ok = ok && libdeflate_deflate_decompress(d, packed.data(), packed.size(), out.data(), out.size(), &got) ==
                 LIBDEFLATE_SUCCESS;
  ok = ok && libdeflate_crc32(0, out.data(), got) == e.crc32;
  std::FILE* f = ok ? std::fopen((*job.dest + "/" + zt::unzip::FlatName(e.name)).c_str(), "wb") : nullptr;
  ok = f && std::fwrite(out.data(), 1, got, f) == got;
  // fclose writes out what is still buffered, so its failure counts too.
  if (f) ok = std::fclose(f) == 0 && ok;
  return ok;
}

} // namespace

bool BareInflate(const std::vector<std::pair<std::string, std::string>>& archives, int threads) {
  std::vector<Job> jobs;
  for (const auto& [zip, dest] : archives) {
    zt::unzip::CentralDirectory dir;
    if (zt::unzip::ReadCentralDirectory(zip, dir) != zt::unzip::DirectoryStatus::Found) return false;
    for (const zt::unzip::CentralEntry& e : dir.entries)
      if (e.method == 8) jobs.push_back(Job{&zip, &dest, e});
  }
  // Largest first, so that no big member starts last and keeps one thread busy while the others
  // idle.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.entry.size > b.entry.size; });
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<char> packed, out;
    for (size_t k; (k = next++) < jobs.size();)
      if (!InflateOne(jobs[k], d, packed, out)) ok = false;
    libdeflate_free_decompressor(d);
  };
  std::vector<std::thread> pool;
  // The calling thread works too: 4 starts three more, 0 or less none.
  for (int i = 1; i < std::max(threads, 1); ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return ok;
}

} // namespace zt::bench
