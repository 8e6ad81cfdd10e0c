// A trivial native emulator for the launch benchmark: no toolkit to load, so
// that the time from a click to its start is the launcher's, not its own.
// It notes when it started and ended in $ZT_EMU_LOG (the stand-in emulator's
// "started_ns=" / "ended_ns=" fields) and writes $ZT_EMU_SHOTS screenshots
// of 320 x 224 pixels into "Shots" of its folder, as a game session would.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The monotonic clock, which every process of the machine shares.
long long MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char(v >> (8 * i));
}

// A bottom-up 24-bit BMP of 320 x 224 pixels whose colour `seed` varies.
std::string Bitmap(std::uint32_t seed) {
  constexpr std::uint32_t kW = 320, kH = 224, kRow = kW * 3, kData = kRow * kH;
  std::string s(54 + kData, '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(s, 2, 54 + kData);
  Put32(s, 10, 54);
  Put32(s, 14, 40);
  Put32(s, 18, kW);
  Put32(s, 22, kH);
  s[26] = 1;
  s[28] = 24;
  Put32(s, 34, kData);
  for (std::uint32_t i = 0; i < kData; ++i) s[54 + i] = char((i / 3 + seed * 37) & 0xff);
  return s;
}

bool WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  out.close();
  return bool(out);
}

} // namespace

int main() {
  const long long started = MonotonicNs();
  const char* shotsEnv = std::getenv("ZT_EMU_SHOTS");
  const int shots = shotsEnv ? std::atoi(shotsEnv) : 0;
  std::error_code ec;
  if (shots > 0) std::filesystem::create_directory("Shots", ec);
  for (int i = 1; i <= shots; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Shots/SHOT%04d.BMP", i);
    if (!WriteAll(name, Bitmap(std::uint32_t(i)))) return 3;
  }
  if (const char* log = std::getenv("ZT_EMU_LOG")) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << "trivial\tstarted_ns=" << started << "\tended_ns=" << MonotonicNs() << '\n';
    out.close();
    if (!out) return 3;
  }
  return 0;
}
