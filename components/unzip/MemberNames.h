#pragma once
// How an archive member lands on disk: the one name it is written under and
// the permission bits of the file. Member names are outside input, so only
// their last component is ever used.
#include <string>

#include "components/unzip/ZipDirectory.h"

namespace zt::unzip {

/// The name a member is written under: the part after its last "/" or "\";
/// empty when it is not to be written (empty name, ".", "..", a NUL byte).
std::string FlatName(const std::string& stored);

/// True for a folder entry (a name ending in a separator, or a folder mode or
/// attribute).
bool IsFolderEntry(const CentralEntry& entry);

/// Permission bits for the file written from `entry`: those of a member made
/// on Unix without setuid, setgid and sticky; 0644 when it carries none, and
/// for a symbolic link (written as a plain file holding its target).
unsigned FileMode(const CentralEntry& entry);

/// Permission bits for members read by their local headers only.
constexpr unsigned kDefaultFileMode = 0644;

} // namespace zt::unzip
