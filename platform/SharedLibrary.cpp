/*
 * Holds one dlopen handle at a time; reopening, move assignment and destruction all drop the old
 * one through Close, while a move empties its source, so no handle is closed twice.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace zt::platform {

SharedLibrary::~SharedLibrary() {
  Close();
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), name_(std::move(other.name_)),
      leaveLoaded_(other.leaveLoaded_) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    name_ = std::move(other.name_);
    leaveLoaded_ = other.leaveLoaded_;
  }
  return *this;
}

bool SharedLibrary::Open(const std::string& name, Error* error) {
  // A failed load therefore leaves the object closed, with the earlier library already released.
  Close();
  name_ = name;
  handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) return true;
  const char* why = ::dlerror();
  return Fail(error, 0, name, " could not be loaded: ", why ? why : "unknown error");
}

void* SharedLibrary::Symbol(const char* symbol) const {
  return handle_ ? ::dlsym(handle_, symbol) : nullptr;
}

void SharedLibrary::Close() {
  if (handle_ && !leaveLoaded_) ::dlclose(handle_);
  handle_ = nullptr;
  // The flag covers one load only: a library opened later in this object is closed as usual.
  leaveLoaded_ = false;
}

bool SharedLibrary::InProcess(const std::string& name) {
  // RTLD_NOLOAD yields a handle only for a library already resident.
  void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);  // only the reference just taken
  return handle != nullptr;
}

} // namespace zt::platform
