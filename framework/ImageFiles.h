#pragma once
// Writing a Qt image to a file named by its bytes.
#include <string>

class QImage;

namespace fw {

/// Encodes `image` in `format` ("BMP", "JPG", "PNG"; `quality` as Qt takes
/// it, -1 for the default) and writes it to `path`; false and `why` set,
/// naming the file, on failure.
bool SaveImageFile(const QImage& image, const std::string& path, const char* format, int quality, std::string& why);

} // namespace fw
