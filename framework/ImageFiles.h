#pragma once
// Reading picture files and writing a Qt image, each file named by its bytes.
#include <string>
#include "platform/Error.h"

class QByteArray;
class QImage;

namespace fw {

/// The whole file, opened by the name's bytes whatever they are; raises
/// fw::Exception("Cannot open file <name>") when it cannot be read.
QByteArray ReadPictureFile(const std::string& fileName);

/// Encodes `image` in `format` ("BMP", "JPG", "PNG"; `quality` as Qt takes
/// it, -1 for the default) and writes it to `path`; false, the error naming
/// the file, on failure.
bool SaveImageFile(const QImage& image, const std::string& path, const char* format, int quality,
                   zt::platform::Error* error = nullptr);

} // namespace fw
