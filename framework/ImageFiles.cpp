#include "framework/ImageFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include "platform/FileNames.h"

namespace fw {

bool SaveImageFile(const QImage& image, const std::string& path, const char* format, int quality, std::string& why) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) {
    why = "Cannot encode the picture for " + path;
    return false;
  }
  return zt::platform::WriteWholeFile(path, std::string(bytes.constData(), size_t(bytes.size())), why);
}

} // namespace fw
