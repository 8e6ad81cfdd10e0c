#pragma once
// The game title of a ROM archive, as the title column, the batch file and
// the thumbnail names use it.
#include <string>

/// The game title of an archive name: the last four characters dropped,
/// every "_" made a blank.
std::string GameTitle(const std::string& fileName);
