#include "app/WorkFolder.h"

#include <algorithm>

#include "framework/Application.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "support/Kvbdelv1.h"

namespace pf = zt::platform;

namespace {

// Numbered folders tried after the name itself.
constexpr int kMaxCopies = 99;

bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The path as a message can show it: each control character as \n, \t or \xNN.
std::string Printable(const std::string& path) {
  std::string out;
  for (char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      static const char digits[] = "0123456789abcdef";
      out += std::string("\\x") + digits[u >> 4] + digits[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The folder and its game folder exist and are private; a path that the
// batch file's command line could not carry is refused before anything is made.
bool PrivateWithGameFolder(const std::string& path, pf::Error* error) {
  if (HasControlCharacter(path))
    return pf::Fail(error, 0, "Folder ", Printable(path), " holds a control character, which no command line can carry");
  return pf::EnsurePrivateDir(path, error) && pf::EnsurePrivateDir(path + "/Jashugan", error);
}

// Takes `base`, or the first free numbered folder after it; false with the
// reason when `base` itself is not private, or nothing is free.
bool TakeFolder(const std::string& base, WorkFolder& work, std::string& why) {
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string path = n == 1 ? base : base + "." + IntToText(n);
    // The name itself must be usable; a numbered one made by someone else is
    // passed over, so only the name's own failure is told.
    pf::Error error;
    pf::Error* const told = n == 1 ? &error : nullptr;
    pf::FolderLock::Result result = pf::FolderLock::Result::Failed;
    if (PrivateWithGameFolder(path, told)) result = pf::FolderLock::TryHold(path, work.lock, told);
    if (result == pf::FolderLock::Result::Held) {
      work.path = path;
      return true;
    }
    if (n == 1 && result == pf::FolderLock::Result::Failed) {
      why = error.message;
      return false;
    }
  }
  why = "Every work folder from " + base + " to " + base + "." + IntToText(kMaxCopies) + " is in use";
  return false;
}

bool IsShotsFolder(const std::string& name) {
  return UpperText(name) == "SHOTS";
}

bool HoldsScreenshot(const std::string& dir) {
  for (const std::string& shot : ListFiles(dir, "*.bmp", "N"))
    if (pf::FileExists(shot)) return true;
  return false;
}

} // namespace

WorkFolder AcquireWorkFolder(const std::string& tempDir, const std::string& userName, const std::string& refused,
                             const std::string& fallbackTempDir) {
  WorkFolder work;
  std::string why = refused;
  std::string temp = tempDir;
  if (HasControlCharacter(tempDir)) {
    // A line break in it would end the batch file's command line early.
    const std::string bad = "The temporary folder " + Printable(tempDir) +
                            " holds a control character, which no command line can carry";
    temp = fallbackTempDir;
    std::string reason;
    if (refused.empty() && TakeFolder(temp + kWorkFolderName, work, reason)) {
      work.message = bad + "\nThe work folder " + work.path + " is used instead.";
      return work;
    }
    why = bad + "\n" + (refused.empty() ? reason : refused);
  } else if (refused.empty() && TakeFolder(temp + kWorkFolderName, work, why)) {
    return work;
  }
  std::string why2;
  if (!TakeFolder(temp + kWorkFolderName + "." + userName, work, why2)) {
    work.path.clear();
    work.lock.Release();
  }
  work.message = why + (work.path.empty() ? "\nNo work folder can be used: " + why2
                                          : "\nThe work folder " + work.path + " is used instead.");
  return work;
}

bool CheckWorkFolder(const WorkFolder& work, std::string& why) {
  if (work.path.empty()) {
    why = "There is no work folder";
    return false;
  }
  if (!work.lock.IsFolder(work.path)) {
    why = "Folder " + work.path + " is no longer the work folder this program made";
    return false;
  }
  pf::Error error;
  if (PrivateWithGameFolder(work.path, &error)) return true;
  why = error.message;
  return false;
}

void RemoveWorkFolder(const std::string& path) {
  if (path.empty()) return;
  DelTreeKeeping(path, [&path](const std::string& name) {
    const std::string entry = path + "/" + name;
    return IsShotsFolder(name) && pf::KindOf(entry) == pf::EntryKind::Folder && HoldsScreenshot(entry);
  }, fw::ProcessMessages);
}
