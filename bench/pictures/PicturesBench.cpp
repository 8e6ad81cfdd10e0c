// Picture layer against its libraries:
//  - decoding a 320 x 224 JPEG into an image control (LoadJpegIntoImage)
//    against libjpeg-turbo's own decoding of the same file;
//  - writing a 320 x 224, 256-colour bitmap as a GIF (WriteBitmapAsGif)
//    against giflib's own encoder (EGifPutLine) on the same pixels.
// Run: build/bin/bench_pictures [--benchmark_repetitions=5]
// It prints Google Benchmark's table and then the two ratios with their goals.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "framework/Graphics.h"
#include "framework/Image.h"
#include "pictures/KvbGif.h"
#include "pictures/KvbJpeg.h"

namespace {

constexpr int kW = 320, kH = 224;

// A thumbnail-like picture: gradients, edges and fine detail.
QImage Thumbnail() {
  QImage img(kW, kH, QImage::Format_RGB32);
  uint32_t s = 12345;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      s = s * 1103515245u + 12345u;
      const int r = (x * 255) / kW, g = (y * 255) / kH, b = ((x / 16 + y / 16) % 2) ? 190 : int((s >> 16) % 80);
      img.setPixel(x, y, qRgb(r, g, b));
    }
  return img;
}

// The same picture reduced to exactly 256 colours (a 16 x 16 grid of tones).
QImage Thumbnail256() {
  QImage img(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int c = ((x * 16) / kW) * 16 + ((y * 16) / kH + ((x + y) & 1) * 3) % 16;
      img.setPixel(x, y, qRgb((c & 15) * 17, (c >> 4) * 17, (c * 7) & 255));
    }
  return img;
}

// A baseline JPEG written by libjpeg directly (the program itself writes progressive ones).
std::string BaselineJpeg(const QImage& img) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(img.width());
  c.image_height = JDIMENSION(img.height());
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 75, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(img.constScanLine(int(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return bytes;
}

// The thumbnail as a JPEG file: progressive (as the snapshot viewer saves) or baseline.
std::string JpegFile(bool progressive) {
  static const std::string dir = QDir::tempPath().toStdString() + "/zt-bench-pictures";
  static const std::string files[2] = {
      [] {
        QDir().mkpath(QString::fromStdString(dir));
        const std::string f = dir + "/baseline.jpg";
        std::ofstream(f, std::ios::binary) << BaselineJpeg(Thumbnail());
        return f;
      }(),
      [] {
        QDir().mkpath(QString::fromStdString(dir));
        const std::string f = dir + "/progressive.jpg";
        SaveBitmapAsJpeg(f, fw::TBitmap(Thumbnail()), 75);
        return f;
      }()};
  return files[progressive ? 1 : 0];
}

std::string ReadAll(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// libjpeg-turbo on its own: read the file, decode it into a buffer.
void Libjpeg(benchmark::State& state, bool reuseBuffer) {
  const std::string file = JpegFile(state.range(0) != 0);
  std::vector<unsigned char> kept;
  for (auto _ : state) {
    const std::string data = ReadAll(file);
    jpeg_decompress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&c);
    std::vector<unsigned char> fresh;
    std::vector<unsigned char>& pixels = reuseBuffer ? kept : fresh;
    pixels.resize(size_t(c.output_width) * c.output_height * 4);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = pixels.data() + size_t(c.output_scanline) * c.output_width * 4;
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(pixels.data());
  }
}

// Into a new buffer each time.
void JpegDecode_libjpeg(benchmark::State& state) { Libjpeg(state, false); }
// Into the same buffer each time (no fresh memory to fault in).
void JpegDecode_libjpegReusedBuffer(benchmark::State& state) { Libjpeg(state, true); }

// The program's way: into the thumbnail image, which holds the previous picture.
void JpegDecode_LoadJpegIntoImage(benchmark::State& state) {
  const std::string file = JpegFile(state.range(0) != 0);
  fw::TImage image;
  image.SetAutoSize(true);
  LoadJpegIntoImage(file, &image);
  for (auto _ : state) {
    LoadJpegIntoImage(file, &image);
    benchmark::DoNotOptimize(image.Picture().Bitmap().Image().constBits());
  }
}

// A freshly emptied image control each time (the first thumbnail).
void JpegDecode_LoadJpegIntoEmptyImage(benchmark::State& state) {
  const std::string file = JpegFile(state.range(0) != 0);
  fw::TImage image;
  for (auto _ : state) {
    image.Picture().Clear();
    LoadJpegIntoImage(file, &image);
    benchmark::DoNotOptimize(image.Picture().Bitmap().Image().constBits());
  }
}

int ToVector(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// giflib on its own, given the indices and the table of the same pixels.
void GifWrite_giflib(benchmark::State& state) {
  const QImage img = Thumbnail256();
  std::vector<GifColorType> table;
  std::map<QRgb, int> index;
  std::vector<GifPixelType> pixels(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const QRgb c = img.pixel(x, y);
      auto it = index.find(c);
      if (it == index.end()) {
        it = index.emplace(c, int(table.size())).first;
        table.push_back(GifColorType{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
      }
      pixels[size_t(y) * kW + x] = GifPixelType(it->second);
    }
  if (table.size() != 256) state.SkipWithError("the picture must have 256 colours");
  std::vector<GifPixelType> line(kW);
  for (auto _ : state) {
    std::vector<uint8_t> out;
    int err = 0;
    ColorMapObject* map = GifMakeMapObject(256, table.data());
    GifFileType* gif = EGifOpen(&out, ToVector, &err);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kW, kH, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kW, kH, false, nullptr);
    for (int y = 0; y < kH; ++y) {
      std::memcpy(line.data(), pixels.data() + size_t(y) * kW, kW);
      EGifPutLine(gif, line.data(), kW);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    benchmark::DoNotOptimize(out.data());
  }
}

// The program's writer from the bitmap: exact colour table, both comments, the stream.
void GifWrite_WriteBitmapAsGif(benchmark::State& state) {
  const fw::TBitmap bitmap(Thumbnail256());
  for (auto _ : state) {
    QByteArray stream;
    if (!WriteBitmapAsGif(bitmap, stream, false, false, 0, "Zentrox Manager")) state.SkipWithError("not written");
    benchmark::DoNotOptimize(stream.constData());
  }
}

// Argument: 0 a baseline file, 1 a progressive one.
BENCHMARK(JpegDecode_libjpeg)->Arg(0)->Arg(1);
BENCHMARK(JpegDecode_libjpegReusedBuffer)->Arg(0)->Arg(1);
BENCHMARK(JpegDecode_LoadJpegIntoImage)->Arg(0)->Arg(1);
BENCHMARK(JpegDecode_LoadJpegIntoEmptyImage)->Arg(0)->Arg(1);
BENCHMARK(GifWrite_giflib);
BENCHMARK(GifWrite_WriteBitmapAsGif);

// Prints the table and keeps each benchmark's time for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        times_[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)].push_back(
            r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* arg : {"/0", "/1"}) {
      // A control that holds a picture reuses its bitmap: compared with a reused buffer.
      Ratio(std::string("JpegDecode_LoadJpegIntoImage") + arg, std::string("JpegDecode_libjpegReusedBuffer") + arg,
            1.2);
      Ratio(std::string("JpegDecode_LoadJpegIntoEmptyImage") + arg, std::string("JpegDecode_libjpeg") + arg, 1.2);
    }
    Ratio("GifWrite_WriteBitmapAsGif", "GifWrite_giflib", 1.5);
  }

 private:
  double Best(const std::string& name) {
    const auto& v = times_[name];
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
  }
  void Ratio(const std::string& ours, const std::string& theirs, double goal) {
    const double a = Best(ours), b = Best(theirs);
    if (a <= 0 || b <= 0) return;
    std::printf("%-38s %8.1f us vs %-34s %8.1f us: ratio %.2f (goal <= %.1f) %s\n", ours.c_str(), a / 1000.0,
                theirs.c_str(), b / 1000.0, a / b, goal, a / b <= goal ? "OK" : "MISSED");
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
