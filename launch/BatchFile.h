#pragma once
// The batch file that starts the emulator: six lines, each ended by CR LF.
#include <string>

/// `text` with every character that a DOS command interpreter acts on in an
/// echo line (| < > % & ^ and every control character) written as "_".
std::string SafeBatchText(const std::string& text);

/// The whole batch file for the work folder `workDir` (no trailing '/'): the
/// title in line 3 (made safe), and in line 5 the emulator, its game folder
/// and `switches` (each switch with its own leading blank).
std::string BatchFileText(const std::string& workDir, const std::string& title, const std::string& switches);
