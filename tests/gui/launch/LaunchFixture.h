#pragma once
// A launch set-up for tests: an emulator archive holding the stand-in
// emulator as "zenbeta.exe", a BIOS archive, a ROM folder with one game, a
// snapshot folder, and the program's six windows started on those settings.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"

namespace zt::test {

/// Creates a zip file of the files under `stageDir` named by `members`
/// (relative paths, folders kept in the archive) with Info-ZIP zip.
void MakeZip(const std::string& zipPath, const std::string& stageDir, const std::vector<std::string>& members);

/// Writes a file (and its folders).
void PutFile(const std::string& path, const std::string& data);
/// The whole file, or "<missing>".
std::string FileText(const std::string& path);
/// Sorted names of a folder's entries (empty when it is missing).
std::vector<std::string> Entries(const std::string& dir);
/// The settings value `name`, or "<missing>".
std::string Setting(const std::string& name);

/// One line of the stand-in emulator's log, split into its fields.
using EmulatorRun = std::map<std::string, std::string>;

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Starts the six windows on the prepared settings.
  void StartWindows();
  /// The launch as a click on title slot `slot` would start it.
  void Launch(int slot = 0);
  /// The runs the emulator logged so far.
  std::vector<EmulatorRun> Runs() const;
  /// The work folder as the program uses it.
  static std::string Work();
  /// "DATA" decoded with the vault's key and alphabet.
  static std::string DecodedData();
  /// Stores `bytes` in "DATA" as the vault would.
  static void PresetData(const std::string& bytes);
  /// Gives the main window distinct pictures: `back` red, the normal picture
  /// blue, the highlighted one green (all 640 x 433, 32-bit).
  void PaintSkinPictures();
  /// The colour of the background picture at (x, y).
  static QRgb BackPixel(int x, int y);

  std::string root;     // everything of the test
  std::string stage;    // where archive members are made
  std::string emuZip;   // stand-in emulator as zenbeta.exe, plus readme.txt
  std::string biosZip;  // neo-geo.rom, sfix.sfx
  std::string romDir;   // Big_Fight_2.zip
  std::string romZip;
  std::string snaps;    // the snapshot folder, ending in '/'
  std::string emuLog;
  std::unique_ptr<ProgramWindows> windows;
  RecordingDialogs* dialogs = nullptr;
};

inline constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

} // namespace zt::test
