// Hover costs of the main window, in-process, against decoding the JPEG alone.
//
//   scripts/run-isolated build/bin/zt-bench-skins
//
// Runs the six windows offscreen on a skin of two 640 x 434 bitmaps, a thumbnail
// folder of 300 files and a 320 x 224 JPEG thumbnail, and times:
//   BM_DecodeJpegAlone   reading and decoding that JPEG with libjpeg into a buffer;
//   BM_TitleHover        the pointer coming onto its title: lookup, load, paint, mask;
//   BM_TitleHoverOverDecode  the two in turn; "ratio" is hover time / decoding time;
//   BM_SpotHover         the pointer going from one hot spot onto another;
//   BM_SpotHoverSame     a move within one hot spot.
#include <QDir>
#include <QImage>
#include <QThread>
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;

namespace {

std::string g_thumbDir;
std::string g_jpeg;

void WriteFile(const std::string& path, const std::string& data) {
  zt::platform::Error error;
  if (!zt::platform::WriteWholeFile(path, data, &error)) {
    std::fprintf(stderr, "%s\n", error.message.c_str());
    std::exit(1);
  }
}

// A photo-like picture: gradients with fine detail, so the JPEG is not trivial.
QImage Photo(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = int((seed >> 16) & 31);
      image.setPixel(x, y, qRgb((x * 255 / w + noise) % 256, (y * 255 / h + noise / 2) % 256, ((x ^ y) & 127) + noise));
    }
  return image;
}

void Prepare() {
  std::remove(zt::platform::HivePath().c_str());
  const std::string skins = TempPath("bench-skins") + "/";
  g_thumbDir = TempPath("bench-thumbs") + "/";
  const std::string roms = TempPath("bench-roms");
  const std::string archives = TempPath("bench-archives");
  WriteFile(archives + "/zentrox.zip", "PK");
  WriteFile(archives + "/neogeo.zip", "PK");
  PresetSetting("ZTzip", archives + "/zentrox.zip");
  PresetSetting("BiosZip", archives + "/neogeo.zip");
  PresetSetting("RomDir", roms);
  PresetSetting("SnapShotDir", TempPath("bench-snaps") + "/");
  PresetSetting("ThumbDir", g_thumbDir);
  PresetSetting("Skin", "Bench");
  WriteFile(roms + "/Blue_Moon.zip", "PK");
  WriteFile(roms + "/Red_Sun.zip", "PK");

  QDir().mkpath(QString::fromStdString(skins + "Bench"));
  Photo(640, 434).save(QString::fromStdString(skins + "Bench/main.bmp"), "BMP");
  Photo(640, 434).mirrored().save(QString::fromStdString(skins + "Bench/main_on.bmp"), "BMP");
  // A folder as a user has it: many thumbnails beside the one hovered.
  const QImage small = Photo(32, 24);
  for (int i = 0; i < 300; ++i) small.save(QString::fromStdString(g_thumbDir + "Other Game " + std::to_string(i) + ".bmp"), "BMP");
  g_jpeg = g_thumbDir + "Blue Moon.jpg";
  Photo(320, 224).save(QString::fromStdString(g_jpeg), "JPG", 90);

  // A thumbnail folder as a user has it has not changed in the last seconds.
  QThread::sleep(3);
  static ProgramWindows recorder(false);  // message boxes are recorded, not shown
  ResetGlobals();
  fw::TApplication& app = TestApp();
  CreateProgramWindows(app, [&skins] { SkinsDir = skins; });
  if (SkinName != "Bench") {
    std::fprintf(stderr, "the bench skin was not applied\n");
    std::exit(1);
  }
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Reads and decodes the thumbnail JPEG into `pixels`; false on a decoding error.
bool DecodeJpeg(std::vector<unsigned char>& pixels) {
  std::string data;
  zt::platform::ReadWholeFile(g_jpeg, data);
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  pixels.resize(size_t(cinfo.output_width) * cinfo.output_height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  benchmark::DoNotOptimize(pixels.data());
  return true;
}

void BM_DecodeJpegAlone(benchmark::State& state) {
  std::vector<unsigned char> pixels;
  for (auto _ : state)
    if (!DecodeJpeg(pixels)) {
      state.SkipWithError("decode failed");
      break;
    }
}
BENCHMARK(BM_DecodeJpegAlone)->Unit(benchmark::kMicrosecond);

TKvbActiveLabel* TitleOf(const std::string& caption) {
  for (TKvbActiveLabel* label : TitleLabels)
    if (label && label->Caption() == caption) return label;
  return nullptr;
}

void BM_TitleHover(benchmark::State& state) {
  TKvbActiveLabel* title = TitleOf("Blue Moon");
  if (!title) {
    state.SkipWithError("no title");
    return;
  }
  for (auto _ : state) {
    LastThumbGame.clear();  // the pointer was elsewhere in between
    F_ZTMAN->ShowThumb4Game(title, {}, 0, 0);
  }
}
BENCHMARK(BM_TitleHover)->Unit(benchmark::kMicrosecond);

// The two in turn, so that a busy machine weighs on both alike: the counter
// "ratio" is the hover's time over the decoding's.
void BM_TitleHoverOverDecode(benchmark::State& state) {
  TKvbActiveLabel* title = TitleOf("Blue Moon");
  std::vector<unsigned char> pixels;
  double hover = 0, decode = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DecodeJpeg(pixels);
    const auto t1 = Clock::now();
    LastThumbGame.clear();
    F_ZTMAN->ShowThumb4Game(title, {}, 0, 0);
    const auto t2 = Clock::now();
    decode += std::chrono::duration<double>(t1 - t0).count();
    hover += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = hover / decode;
}
BENCHMARK(BM_TitleHoverOverDecode)->Unit(benchmark::kMicrosecond);

void BM_SpotHover(benchmark::State& state) {
  fw::TImage* spots[2] = {F_ZTMAN->Canvas().Img_Exit, F_ZTMAN->Canvas().Img_ZTO};
  int i = 0;
  for (auto _ : state) F_ZTMAN->ShowActImg(spots[i++ & 1], {}, 0, 0);
}
BENCHMARK(BM_SpotHover)->Unit(benchmark::kMicrosecond);

void BM_SpotHoverSame(benchmark::State& state) {
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().Img_Exit, {}, 0, 0);
  for (auto _ : state) F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().Img_Exit, {}, 0, 0);
}
BENCHMARK(BM_SpotHoverSame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TestApp();
  Prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::_Exit(0);  // the windows' shutdown is no part of the figures
}
