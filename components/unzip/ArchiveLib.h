#pragma once
// libarchive, loaded at its first use rather than with the program: it
// brings libxml2, nettle and acl along, which every start would otherwise
// map and relocate although only a launch reads an archive.
#include <archive.h>
#include <archive_entry.h>
#include <string>

namespace zt::unzip {

/// The libarchive functions the extraction uses.
struct ArchiveLib {
  decltype(&::archive_read_new) read_new = nullptr;
  decltype(&::archive_read_free) read_free = nullptr;
  decltype(&::archive_read_support_format_zip_streamable) support_format_zip_streamable = nullptr;
  decltype(&::archive_read_set_format_option) set_format_option = nullptr;
  decltype(&::archive_read_open) read_open = nullptr;
  decltype(&::archive_read_next_header) read_next_header = nullptr;
  decltype(&::archive_read_data_block) read_data_block = nullptr;
  decltype(&::archive_error_string) error_string = nullptr;
  decltype(&::archive_set_error) set_error = nullptr;
  decltype(&::archive_entry_pathname) entry_pathname = nullptr;
  decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8 = nullptr;
  decltype(&::archive_entry_filetype) entry_filetype = nullptr;
  decltype(&::archive_entry_is_encrypted) entry_is_encrypted = nullptr;
  decltype(&::archive_entry_symlink) entry_symlink = nullptr;
  /// Why the library cannot be used, naming it; empty when it is loaded.
  std::string error;
};

/// The library, loaded by the first call from any thread and kept loaded for
/// the rest of the process, as a linked library would be.
const ArchiveLib& ArchiveLibrary();

/// Whether the library is loaded in this process.
bool ArchiveLibraryInProcess();

} // namespace zt::unzip
