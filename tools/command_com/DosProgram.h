#pragma once
// Which programs are DOS programs: those that have to run inside DOSBox.
#include <string>

namespace command_com {

/// True for a DOS program: a file starting with "MZ" or "ZM", or a ".com" or
/// ".exe" file without an ELF or "#!" header (DOS runs it as a COM image).
/// ELF programs and scripts run directly.
bool IsDosProgram(const std::string& path);

} // namespace command_com
