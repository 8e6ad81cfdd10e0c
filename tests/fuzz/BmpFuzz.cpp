// The Windows bitmap reader: any bytes give a bitmap within the size limit or
// the reader's one error.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/BitmapFile.h"
#include "framework/Exceptions.h"
#include "framework/PictureLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const fw::TBitmap b = fw::LoadBitmapData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!fw::PictureSizeAllowed(uint64_t(b.Width()), uint64_t(b.Height()))) std::abort();
  } catch (const fw::Exception& e) {
    if (std::strcmp(e.what(), "Bitmap image is not valid") != 0) std::abort();
  }
  return 0;
}
