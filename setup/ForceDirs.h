#pragma once
// Folder creation with every missing parent, by the classic framework's rule.
#include <string>

/// Creates `dir` and every missing folder above it, parents first; a path of
/// one or two characters (after one trailing '/' is dropped) is left alone.
/// An empty path (the `name` folder), or a relative path whose first folder
/// is missing, raises fw::Exception("Unable to create directory ...") naming
/// the folder; a folder that the system refuses to create is passed over
/// without a report.
void ForceDirectories(const std::string& dir, const std::string& name);
