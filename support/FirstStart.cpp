/*
 * Settles where a first start keeps its files and can fill a folder with a demo set. DefaultPaths
 * chooses the paths, and MakeDefaultFolders creates those that name folders. MakeDemoSet copies
 * the files first, then writes the settings that point at them, then places the DOSBox
 * configuration; it stops at the first failure and leaves the earlier steps done.
 */
#include "support/FirstStart.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "support/Kvbdelv1.h"
#include "support/RegSave.h"
#include "support/SettingsKeys.h"
#include "support/VarConst.h"

namespace zt::firststart {

namespace fs = std::filesystem;

namespace {

// What the installed demo set holds, and what its settings point at.
constexpr const char* kEmulatorArchive = "archives/zentrox.zip";
constexpr const char* kBiosArchive = "archives/neogeo.zip";
constexpr const char* kDosBoxConfig = "dosbox.conf";

// An empty name stays empty; a slash added to it would mean the root folder.
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

} // namespace

bool SettingsExist() {
  return zt::platform::FileExists(zt::platform::ConfigDir() + "/registry.reg");
}

PathDefaults DefaultPaths(const std::string& programDir, bool installed, bool programDirWritable,
                          const std::string& dataDir) {
  // The three empty strings are the ROM, snapshot and thumbnail folders, which MakeDefaultFolders
  // then skips.
  if (!installed && programDirWritable) return {programDir, programDir, "", "", ""};
  // Names are joined without a separator: "/a/" gives "/a/roms/", while "/a" would give "/aroms/".
  return {dataDir, dataDir, dataDir + "roms/", dataDir + "snapshots/", dataDir + "thumbs/"};
}

PathDefaults DefaultPaths() {
  const std::string exe = zt::platform::ExeDir();
  const bool installed = zt::platform::ProgramDataDir() != exe;
  return DefaultPaths(exe, installed, zt::platform::WritableDir(exe), zt::platform::DataDir() + "/");
}

bool MakeDefaultFolders(const PathDefaults& defaults, std::string& why) {
  for (const std::string* dir : {&defaults.roms, &defaults.snapshots, &defaults.thumbs}) {
    if (dir->empty() || zt::platform::DirExists(*dir)) continue;
    std::error_code ec;
    fs::create_directories(fs::path(*dir), ec);
    if (ec) {
      why = "Cannot create the folder " + *dir + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::string FoundDosBox() {
  int err = 0;
  // A variable set to an empty text counts as unset, but a named program that is not found does
  // not fall back to dosbox.
  if (const char* named = std::getenv("ZT_DOSBOX"); named && *named) {
    return zt::platform::FindProgram(named, err);
  }
  return zt::platform::FindProgram("dosbox", err);
}

std::string DemoSourceDir() {
  const std::string installed = zt::platform::ProgramDataDir() + "demo/";
  if (zt::platform::DirExists(installed + "archives")) return installed;
  const std::string built = zt::platform::ExeDir() + "../demo-set/";
  if (zt::platform::DirExists(built + "archives")) return built;
  return {};
}

std::string DemoDir() {
  return zt::platform::DataDir() + "/demo/";
}

bool MakeDemoSet(const std::string& source, const std::string& target, std::string& why) {
  if (source.empty() || !zt::platform::DirExists(source)) {
    why = "The demo set was not found" + (source.empty() ? std::string(".") : ": " + source);
    return false;
  }
  std::error_code ec;
  const fs::path from(source), to(target);
  fs::create_directories(to, ec);
  if (!ec) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  }
  // Covers both calls, since a failed create_directories skips the copy and leaves its error in
  // ec.
  if (ec) {
    why = "Cannot make the demo set in " + target + ": " + ec.message();
    return false;
  }
  const std::string dir = WithSlash(target);
  // Reached only when the copy reported no error, so a failed one leaves the settings as they
  // were.
  TRegSave save(HKEY_CURRENT_USER, ZtRegKey);
  save.Put(keys::ZTzip, dir + kEmulatorArchive);
  save.Put(keys::BiosZip, dir + kBiosArchive);
  save.Put(keys::RomDir, dir + "roms");
  save.Put(keys::SnapShotDir, dir + "snapshots/");
  save.Put(keys::ThumbDir, dir + "thumbs/");
  if (std::string failed; !save.Write(&failed)) {
    why = "Cannot write the demo's settings: " + failed;
    return false;
  }
  const std::string conf = zt::platform::ConfigDir() + "/" + kDosBoxConfig;
  // A demo set without this file is no failure; the step is skipped.
  if (zt::platform::FileExists(dir + kDosBoxConfig) && !fs::exists(fs::path(conf), ec)) {
    // Without options copy_file fails on an existing target, so even a file that appears after the
    // check is not overwritten.
    fs::copy_file(fs::path(dir + kDosBoxConfig), fs::path(conf), ec);
    if (ec) {
      why = "Cannot write " + conf + ": " + ec.message();
      return false;
    }
  }
  return true;
}

} // namespace zt::firststart
