/*
 * Reduces a stored name to its last component, and tells folders and permission bits from an
 * entry's attributes through one shared reading of the Unix mode.
 */
#include "components/unzip/MemberNames.h"

namespace zt::unzip {
namespace {

constexpr unsigned kSystemUnix = 3;
constexpr unsigned kTypeMask = 0170000;
constexpr unsigned kTypeDir = 0040000;
constexpr unsigned kTypeLink = 0120000;
constexpr unsigned kPermMask = 0777;
constexpr unsigned kDosFolder = 0x10;

// 0 means no Unix mode; attributes 0x81ED0000 from system 3 give 0100755.
unsigned UnixMode(const CentralEntry& entry) {
  return entry.system == kSystemUnix ? entry.externalAttrs >> 16 : 0;
}

} // namespace

std::string FlatName(const std::string& stored) {
  const std::size_t cut = stored.find_last_of("/\\");
  // "a\b/c.txt" gives "c.txt"; "a/" gives an empty name.
  std::string name = cut == std::string::npos ? stored : stored.substr(cut + 1);
  if (name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
  return name;
}

bool IsFolderEntry(const CentralEntry& entry) {
  if (!entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\')) return true;
  const unsigned mode = UnixMode(entry);
  // A nonzero Unix mode decides alone, even if the DOS folder bit disagrees.
  if (mode != 0) return (mode & kTypeMask) == kTypeDir;
  return (entry.externalAttrs & kDosFolder) != 0;
}

unsigned FileMode(const CentralEntry& entry) {
  const unsigned mode = UnixMode(entry);
  if (mode == 0 || (mode & kTypeMask) == kTypeLink) return kDefaultFileMode;
  // Type and special bits drop out: 0104755 becomes 0755.
  return mode & kPermMask;
}

} // namespace zt::unzip
