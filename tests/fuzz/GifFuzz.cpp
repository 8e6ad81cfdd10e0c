// The GIF reader: any bytes give nothing or a first image whose pixels fill
// its place on a screen that holds it.
#include <cstdint>
#include <cstdlib>

#include "components/gif/GifCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto gif = zt::gif::Decode(data, size);
  if (!gif) return 0;
  if (gif->width < 0 || gif->height < 0 || gif->left < 0 || gif->top < 0) std::abort();
  if (gif->pixels.size() != size_t(gif->width) * size_t(gif->height)) std::abort();
  if (gif->left + gif->width > gif->screenWidth || gif->top + gif->height > gif->screenHeight) std::abort();
  if (gif->imageCount < 1) std::abort();
  return 0;
}
