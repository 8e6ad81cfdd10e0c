#pragma once
// How the layers below the windows say why something failed: a call that
// can fail returns false (or an empty optional) and takes an optional
// `Error* error` last; when the caller passes one, it is filled in. A caller
// that cannot use the reason passes nothing, and no reason is made for it.
#include <string>
#include <string_view>

namespace zt::platform {

/// Why a call failed: a sentence for the user that names the file, folder or
/// library and what went wrong, and the system's error number behind it.
struct Error final {
  std::string message;
  int code = 0;  // an errno value; 0 when no system call failed
};

/// Fills `*error`, when there is one, with `code` and the `parts` joined into
/// its message; false, so that a failing call can `return Fail(...)`.
template <class... Parts>
bool Fail(Error* error, int code, const Parts&... parts) {
  if (error) {
    error->code = code;
    error->message.clear();
    (error->message.append(std::string_view(parts)), ...);
  }
  return false;
}

} // namespace zt::platform
