#pragma once
// Which programs are DOS programs: those that have to run inside DOSBox.
#include <string>

namespace command_com {

/// True for a DOS program: a file starting with "MZ" or "ZM", or a ".com" file
/// without an ELF or "#!" header. ELF programs and scripts run directly.
bool IsDosProgram(const std::string& path);

} // namespace command_com
