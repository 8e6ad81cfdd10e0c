#pragma once
// Helpers of the picture tests: scratch folders, files, outside tools
// (ImageMagick, cjpeg, djpeg, gifsicle) and pixel comparisons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace zt::test {

/// A fresh folder under the test's own TMPDIR.
inline std::string Scratch(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/pictures-" + name;
  QDir(QString::fromStdString(dir)).removeRecursively();
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

inline std::string ReadBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path);
  return f.readAll().toStdString();
}

inline void WriteBytes(const std::string& path, const std::string& data) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data.data(), qint64(data.size())) != qint64(data.size()))
    throw std::runtime_error("cannot write " + path);
}

/// Fails the test loudly when an outside tool is missing.
inline void RequireTool(const std::string& tool) {
  const std::string probe = "command -v " + tool + " >/dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) {
    ADD_FAILURE() << "the tool '" << tool << "' is not installed; the picture tests need it";
    throw std::runtime_error("missing tool " + tool);
  }
}

/// Runs a shell command that must succeed.
inline void Run(const std::string& command) {
  const int rc = std::system(command.c_str());
  if (rc != 0) {
    ADD_FAILURE() << "command failed (" << rc << "): " << command;
    throw std::runtime_error("command failed: " + command);
  }
}

/// Runs a command and returns its standard output.
inline std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + command);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (rc != 0) {
    ADD_FAILURE() << "command failed (" << rc << "): " << command;
    throw std::runtime_error("command failed: " + command);
  }
  return out;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// The pixels ImageMagick decodes from a picture file (first frame), as RGB32.
inline QImage MagickDecode(const std::string& file) {
  RequireTool("convert");
  RequireTool("identify");
  const std::string size = Capture("identify -format '%w %h\\n' " + Quote(file + "[0]"));
  int w = 0, h = 0;
  if (std::sscanf(size.c_str(), "%d %d", &w, &h) != 2) throw std::runtime_error("identify gave " + size);
  const std::string raw = Capture("convert " + Quote(file + "[0]") + " -depth 8 rgb:-");
  if (raw.size() != size_t(w) * h * 3) throw std::runtime_error("convert gave a short raster for " + file);
  QImage out(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const uchar*>(raw.data()) + (size_t(y) * w + x) * 3;
      out.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    }
  return out;
}

/// Writes a binary PPM of the picture's colours.
inline void WritePpm(const std::string& path, const QImage& image) {
  std::string data = "P6\n" + std::to_string(image.width()) + " " + std::to_string(image.height()) + "\n255\n";
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      data += char(qRed(c));
      data += char(qGreen(c));
      data += char(qBlue(c));
    }
  WriteBytes(path, data);
}

/// A deterministic picture with smooth areas, edges and noise.
inline QImage TestPattern(int w, int h, unsigned seed = 7) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int r = (x * 255) / std::max(1, w - 1);
      const int g = (y * 255) / std::max(1, h - 1);
      const int b = ((x / 8 + y / 8) % 2) ? 200 : int(rng() % 64);
      img.setPixel(x, y, qRgb(r, g, b));
    }
  return img;
}

/// First differing pixel as text, or empty when the colours are equal within `tolerance`.
inline std::string CompareRgb(const QImage& a, const QImage& b, int tolerance = 0) {
  if (a.size() != b.size())
    return "sizes differ: " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " vs " +
           std::to_string(b.width()) + "x" + std::to_string(b.height());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "pixel (%d,%d): %06X vs %06X", x, y, p & 0xFFFFFFu, q & 0xFFFFFFu);
        return buf;
      }
    }
  return "";
}

/// Peak signal-to-noise ratio of two pictures of the same size, in dB.
inline double Psnr(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d[3] = {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)};
      for (int v : d) sum += v * v;
    }
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace zt::test
