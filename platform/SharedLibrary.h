#pragma once
// A shared library loaded at run time, for a library that only some runs
// need: loading it with the program would map and relocate it, and all it
// pulls in, at every start.
#include <string>
#include "platform/Error.h"

namespace zt::platform {

class SharedLibrary final {
 public:
  SharedLibrary() = default;
  /// Closes the library unless LeaveLoaded was called.
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;

  /// Loads `name` (as the dynamic loader finds it), its symbols bound now and
  /// kept local; false when it cannot be loaded ("<name> could not be loaded: ...").
  bool Open(const std::string& name, Error* error = nullptr);
  bool IsOpen() const { return handle_ != nullptr; }

  /// Sets `function` to the library's `symbol`; false, and `function` null,
  /// when the library lacks it ("<name> has no <symbol>").
  template <class F>
  bool Find(F& function, const char* symbol, Error* error = nullptr) const {
    function = reinterpret_cast<F>(Symbol(symbol));
    return function ? true : Fail(error, 0, name_, " has no ", symbol);
  }

  /// Keeps the library loaded for the rest of the process, as a linked one
  /// would be: for functions found in it that outlive this object.
  void LeaveLoaded() { leaveLoaded_ = true; }

  /// Whether `name` is loaded in this process already (loads nothing).
  static bool InProcess(const std::string& name);

 private:
  void* Symbol(const char* symbol) const;
  void Close();

  void* handle_ = nullptr;
  std::string name_;
  bool leaveLoaded_ = false;
};

} // namespace zt::platform
