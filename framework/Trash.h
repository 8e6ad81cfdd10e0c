#pragma once
// The desktop's trash (the freedesktop trash, through Qt), so that a file the
// user deletes can be brought back.
#include <string>

namespace fw {

/// Moves the file `path` into the desktop's trash. False, with the file left
/// where it was, when there is no trash for it (none can be made, it lies on
/// a volume without one, or its name's bytes cannot be given to Qt unchanged).
bool MoveToTrash(const std::string& path);

} // namespace fw
