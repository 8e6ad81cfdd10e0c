/*
 * Fills one process-wide table of libarchive function pointers at run time. The first request
 * opens the shared library and looks the functions up by name; later requests get the same table.
 * A failure is kept as text in it, so callers must find `error` empty before calling through a
 * pointer.
 */
#include "components/unzip/ArchiveLib.h"

#include "platform/SharedLibrary.h"

namespace zt::unzip {

namespace {

constexpr const char* kLibrary = "libarchive.so.13";

// Finds `function`; the first one missing is the one the error names.
template <typename F>
void Find(const zt::platform::SharedLibrary& handle, F& function, const char* name, std::string& error) {
  zt::platform::Error missing;
  // If archive_read_free and archive_read_open are both missing, the second lookup gets a null
  // error and the first message stays.
  if (!handle.Find(function, name, error.empty() ? &missing : nullptr) && error.empty())
    error = missing.message;
}

ArchiveLib Load() {
  ArchiveLib lib;
  zt::platform::SharedLibrary handle;
  zt::platform::Error failed;
  if (!handle.Open(kLibrary, &failed)) {
    lib.error = failed.message;
    return lib;
  }
  handle.LeaveLoaded();  // its functions are used for the rest of the process
  // Lookups go on after a miss, so pointers can be set beside an error.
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
  // A failed load is kept too: later calls return its error without another try.
  static const ArchiveLib lib = Load();  // thread-safe first load
  return lib;
}

// Asks by name, since going through ArchiveLibrary() would itself load it.
bool ArchiveLibraryInProcess() {
  return zt::platform::SharedLibrary::InProcess(kLibrary);
}

} // namespace zt::unzip
