/*
 * Decides which DOS extender a launch gets and leaves a single one in the work folder: the
 * emulator archive's own, else the user's, else the built-in one. ExtenderStage makes the choice
 * and writes the file under a temporary name when it is constructed, so the archives must be
 * extracted by then; Place() clears away the others and commits it. ExtenderNote() tells the same
 * order of choice in words without writing anything.
 */
#include "launch/Extender.h"

#include <filesystem>

#include "components/unzip/MemberNames.h"
#include "components/unzip/ZipDirectory.h"
#include "framework/Exceptions.h"
#include "platform/AsciiCase.h"
#include "platform/FileNames.h"

namespace pf = zt::platform;

namespace {

constexpr const char* kExtenderName = "DoS4gW.ExE";

bool IsExtenderName(const std::string& name) {
  return pf::EqualNoCaseAscii(name, "dos4gw.exe");
}

} // namespace

std::string ExtenderInArchive(const std::string& zip) {
  zt::unzip::CentralDirectory dir;
  // Nothing found: the built-in extender is used; an archive that cannot be
  // read is reported by its extraction, which comes first.
  if (zt::unzip::ReadCentralDirectory(zip, dir) != zt::unzip::DirectoryStatus::Found) return {};
  std::string found;
  // Members are extracted in directory order: the last one of a name is the one left.
  for (const zt::unzip::CentralEntry& entry : dir.entries) {
    // The name is compared and returned as FlatName() gives it, without the folders the member may
    // have in the archive.
    const std::string name = zt::unzip::FlatName(entry.name);
    if (!zt::unzip::IsFolderEntry(entry) && IsExtenderName(name)) found = name;
  }
  return found;
}

std::string UserExtender(const std::string& configDir) {
  for (const pf::DirEntry& entry : pf::FindFiles(configDir, "dos4gw.exe", 0))
    if (IsExtenderName(entry.name) && pf::FileExists(configDir + "/" + entry.name)) return configDir + "/" + entry.name;
  // An empty path stands for "none" to both callers.
  return {};
}

void WriteExtender(const std::string& workDir, const std::string& emulatorZip, const std::string& configDir,
                   std::string_view builtIn) {
  ExtenderStage(workDir, emulatorZip, configDir, builtIn).Place();
}

ExtenderStage::ExtenderStage(const std::string& workDir, const std::string& emulatorZip, const std::string& configDir,
                             std::string_view builtIn)
    : workDir_(workDir) {
  // The extraction wrote the archive's extender over any file of its name in another case.
  const std::string archive = ExtenderInArchive(emulatorZip);
  // Being listed in the archive is not enough: if the file is not in the work folder, the user's
  // or the built-in one is written.
  fromArchive_ = !archive.empty() && pf::FileExists(workDir + "/" + archive);
  // The name is taken as it stands on disk, since Place() compares it with exact case and would
  // otherwise delete the very file to be kept.
  keep_ = fromArchive_ ? std::filesystem::path(pf::ResolveCase(workDir + "/" + archive)).filename().string()
                       : kExtenderName;
  if (fromArchive_) return;

  std::string userData;
  const std::string user = UserExtender(configDir);
  // A user's extender that cannot be read stops the launch instead of quietly giving way to the
  // built-in one.
  if (!user.empty() && !pf::ReadWholeFile(user, userData))
    throw fw::Exception("The extender " + user + " could not be read");
  pf::Error error;
  if (!file_.Write(workDir + "/" + keep_, user.empty() ? builtIn : std::string_view(userData), &error))
    throw fw::Exception("The extender " + workDir + "/" + keep_ + " could not be written: " + error.message);
}

void ExtenderStage::Place() {
  // A file already named keep_ is passed over here: it is the archive's own, or the one Commit()
  // is to replace.
  for (const pf::DirEntry& entry : pf::FindFiles(workDir_, "dos4gw.exe", 0))
    if (entry.name != keep_ && IsExtenderName(entry.name)) pf::DeleteFileNormal(workDir_ + "/" + entry.name);
  if (fromArchive_) return;
  pf::Error error;
  if (!file_.Commit(&error))
    throw fw::Exception("The extender " + workDir_ + "/" + keep_ + " could not be written: " + error.message);
}

std::string ExtenderNote(const std::string& emulatorZip, const std::string& configDir) {
  const std::string archive = pf::FileExists(emulatorZip) ? ExtenderInArchive(emulatorZip) : std::string();
  if (!archive.empty()) return "DOS extender: " + archive + " from the emulator archive";
  const std::string user = UserExtender(configDir);
  if (!user.empty()) return "DOS extender: " + user;
  return "DOS extender: the built-in stand-in; put the real DOS4GW.EXE into " + configDir + "/ to use it";
}
