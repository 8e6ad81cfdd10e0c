#pragma once
// The framework's base exception: a message text, shown by the standard error box.
#include <stdexcept>
#include <string>

namespace fw {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

} // namespace fw
