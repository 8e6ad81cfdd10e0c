#include "setup/ForceDirs.h"

#include "framework/Exceptions.h"
#include "platform/FileNames.h"

namespace {

// `dir` made below its parents; `asked` is the folder the caller named.
void Force(const std::string& dir, const std::string& asked) {
  std::string d = dir;
  if (d.back() == '/') d.pop_back();
  // A path of at most two characters (the root is what is left of "/"), a
  // folder that exists and a path still ending in '/' (a doubled separator)
  // need nothing.
  if (d.size() <= 2 || zt::platform::DirExists(d) || d.back() == '/') return;
  const size_t slash = d.rfind('/');
  const std::string parent = slash == std::string::npos ? std::string() : d.substr(0, slash + 1);
  if (parent.empty())
    throw fw::Exception("Unable to create directory \"" + asked + "\": it is no full path (it begins with no \"/\")");
  Force(parent, asked);
  // One folder more; when its parent could not be made either, the system
  // refuses it, which passes without a report.
  if (zt::platform::DirExists(parent)) zt::platform::CreateDirs(d);
}

} // namespace

void ForceDirectories(const std::string& dir, const std::string& name) {
  if (dir.empty()) throw fw::Exception("Unable to create directory: the " + name + " folder is empty");
  Force(dir, dir);
}
