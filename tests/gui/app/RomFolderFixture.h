#pragma once
// A test of the main window on a ROM folder of its own, with no settings
// stored but that folder.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "tests/support/AppFixture.h"

namespace zt::test {

class RomFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    std::remove(zt::platform::HivePath().c_str());
    romDir = TempPath("roms");
    PresetSetting("RomDir", romDir);
  }
  /// Puts an archive (its content does not matter) into the ROM folder.
  void AddRom(const std::string& name) {
    zt::platform::Error error;
    ASSERT_TRUE(zt::platform::WriteWholeFile(romDir + "/" + name, "PK", &error)) << error.message;
  }
  std::string romDir;
};

} // namespace zt::test
