// Build step: stores a built-in GIF decoded at 24 bits, as the program holds
// a skin picture, so that the program lends it at start without decoding.
//   zt_skin_pixels <picture.gif> <stored picture>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <string>

#include "components/gif/GifCodec.h"
#include "pictures/PixelResource.h"
#include "platform/FileNames.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <picture.gif> <stored picture>\n", argv[0]);
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::string gif;
  if (!zt::platform::ReadWholeFile(in, gif)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], in.c_str());
    return 1;
  }
  const auto decoded = zt::gif::Decode(reinterpret_cast<const uint8_t*>(gif.data()), gif.size());
  // Only a picture whose first image is the whole picture is stored: that is
  // the case in which the GIF loader hands the decoded rows on unchanged.
  if (!decoded || decoded->left != 0 || decoded->top != 0 || decoded->width != decoded->screenWidth ||
      decoded->height != decoded->screenHeight || decoded->width <= 0 || decoded->height <= 0 ||
      decoded->pixels.size() != size_t(decoded->width) * size_t(decoded->height)) {
    std::fprintf(stderr, "%s: %s is not a GIF whose first image covers the picture\n", argv[0], in.c_str());
    return 1;
  }
  // The same conversion the program makes of a decoded skin picture.
  const QImage rgb32(reinterpret_cast<const uchar*>(decoded->pixels.data()), decoded->width, decoded->height,
                     decoded->width * 4, QImage::Format_RGB32);
  const std::string stored = EncodePixelResource(rgb32.convertToFormat(QImage::Format_BGR888));
  zt::platform::Error error;
  if (stored.empty() || !zt::platform::WriteWholeFile(out, stored, &error)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], out.c_str(), error.message.c_str());
    return 1;
  }
  return 0;
}
