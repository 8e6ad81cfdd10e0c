// The JPEG loader: any file gives a picture within the size limit or
// "JPEG error #N", into an empty image control and onto a bitmap.
#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/Exceptions.h"
#include "framework/Image.h"
#include "framework/PictureLimits.h"
#include "pictures/KvbJpeg.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  new QApplication(*argc, *argv);  // image controls need one; it lives as long as the process
  return 0;
}

namespace {

void Load(const std::string& file, fw::TImage* image) {
  try {
    LoadJpegIntoImage(file, image);
  } catch (const fw::Exception& e) {
    if (std::string(e.what()).rfind("JPEG error #", 0) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = zt::fuzz::ScratchFolder().Put("input.jpg", data, size);
  Load(file, nullptr);
  fw::TImage empty;
  Load(file, &empty);
  if (!fw::PictureSizeAllowed(uint64_t(empty.Picture().Width()) + 1, uint64_t(empty.Picture().Height()) + 1) &&
      empty.Picture().HasGraphic())
    std::abort();
  fw::TImage drawn;
  drawn.Picture().SetBitmap(fw::TBitmap(16, 16, size % 2 ? fw::PixelFormat::pf24bit : fw::PixelFormat::pf8bit));
  drawn.resize(16, 16);
  Load(file, &drawn);
  return 0;
}
