/*
 * Binds libarchive at run time: the first request opens the shared object, looks up each function
 * of the table by its C name and keeps the table for the rest of the process. A failed open or
 * lookup is not thrown but left as text in the table, so callers must read that text before
 * calling through a pointer.
 */
#include "components/unzip/ArchiveLib.h"

#include <dlfcn.h>

namespace zt::unzip {

namespace {

constexpr const char* kLibrary = "libarchive.so.13";

template <typename F>
void Find(void* handle, F& function, const char* name, std::string& error) {
  // F comes from the field, which gives the untyped address its signature. The first missing name
  // is the one reported.
  function = reinterpret_cast<F>(dlsym(handle, name));
  if (!function && error.empty()) error = std::string(kLibrary) + " has no " + name;
}

ArchiveLib Load() {
  ArchiveLib lib;
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    lib.error = std::string(kLibrary) + " could not be loaded: " + (why ? why : "unknown error");
    return lib;
  }
  std::string& e = lib.error;
  Find(handle, lib.read_new, "archive_read_new", e);
  Find(handle, lib.read_free, "archive_read_free", e);
  Find(handle, lib.support_format_zip_streamable, "archive_read_support_format_zip_streamable", e);
  Find(handle, lib.set_format_option, "archive_read_set_format_option", e);
  Find(handle, lib.read_open, "archive_read_open", e);
  Find(handle, lib.read_next_header, "archive_read_next_header", e);
  Find(handle, lib.read_data_block, "archive_read_data_block", e);
  Find(handle, lib.error_string, "archive_error_string", e);
  Find(handle, lib.set_error, "archive_set_error", e);
  Find(handle, lib.entry_pathname, "archive_entry_pathname", e);
  Find(handle, lib.entry_pathname_utf8, "archive_entry_pathname_utf8", e);
  Find(handle, lib.entry_filetype, "archive_entry_filetype", e);
  Find(handle, lib.entry_is_encrypted, "archive_entry_is_encrypted", e);
  Find(handle, lib.entry_symlink, "archive_entry_symlink", e);
  return lib;
}

} // namespace

const ArchiveLib& ArchiveLibrary() {
  static const ArchiveLib lib = Load();  // thread-safe first load
  return lib;
}

bool ArchiveLibraryInProcess() {
  // RTLD_NOLOAD yields a handle only when the library is already mapped, whoever loaded it, so
  // asking never loads it.
  void* handle = dlopen(kLibrary, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);  // only the reference just taken
  return handle != nullptr;
}

} // namespace zt::unzip
