/*
 * Leaves Qt only the encoding of pictures and gives file names to the platform's whole-file calls,
 * so a name's bytes are never converted to a QString.
 */
#include "framework/ImageFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include "framework/Exceptions.h"
#include "platform/FileNames.h"

namespace fw {

QByteArray ReadPictureFile(const std::string& fileName) {
  std::string data;
  if (!zt::platform::ReadWholeFile(fileName, data)) throw Exception("Cannot open file " + fileName);
  return QByteArray(data.data(), qsizetype(data.size()));
}

bool SaveImageFile(const QImage& image, const std::string& path, const char* format, int quality,
                   zt::platform::Error* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encoding ends in memory before the path is touched, so a failure here leaves a file already
  // there as it was.
  if (!image.save(&buffer, format, quality)) return zt::platform::Fail(error, 0, "Cannot encode the picture for ", path);
  return zt::platform::WriteWholeFile(path, std::string(bytes.constData(), size_t(bytes.size())), error);
}

} // namespace fw
