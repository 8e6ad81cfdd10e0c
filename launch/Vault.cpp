/*
 * Carries the emulator's init data from one run to the next: the file in the work folder is
 * encoded into a setting, and decoded back into the file before the emulator starts again. Both
 * directions take key and alphabet from ReadVaultConfig, so data must be decoded with the same
 * pair that encoded it. Failed file or settings writes are raised as exceptions, which the callers
 * show.
 */
#include "launch/Vault.h"

#include <cstdint>
#include <set>

#include "framework/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "support/Kvbdelv1.h"
#include "support/SettingsKeys.h"

namespace {

constexpr const char* kInitDataFile = "/ZeNiNiT.DaT";

} // namespace

VaultConfig DefaultVaultConfig() {
  return {"Jsh9n", "QWERTZUIOPASDFGH"};
}

bool ValidVaultKey(const std::string& key) {
  return key.size() == 5;
}

bool ValidVaultAlphabet(const std::string& alphabet) {
  if (alphabet.size() != 16 || alphabet.find('\0') != std::string::npos) return false;
  // A set drops repeats, so 16 characters with one used twice give 15 and are refused.
  return std::set<char>(alphabet.begin(), alphabet.end()).size() == 16;
}

// Key and alphabet are checked separately: a refused one falls back to its default while the other
// is kept.
VaultConfig ReadVaultConfig() {
  VaultConfig config = DefaultVaultConfig();
  const std::string key = ReadSetting(keys::VaultKey);
  if (ValidVaultKey(key)) config.key = key;
  const std::string alphabet = ReadSetting(keys::VaultAlphabet);
  if (ValidVaultAlphabet(alphabet)) config.alphabet = alphabet;
  return config;
}

void RestoreInitData(const std::string& workDir) {
  const std::string stored = ReadSetting(keys::VaultData);
  // Nothing stored leaves a file already in the work folder as it is.
  if (stored.empty()) return;
  const VaultConfig config = ReadVaultConfig();
  zt::platform::Error error;
  // The emulator's file, in whatever case it wrote it, is the one replaced.
  if (!zt::platform::WriteWorkFile(zt::platform::ResolveCase(workDir + kInitDataFile),
                                   DecodeText(stored, config.key, config.alphabet), &error))
    throw fw::Exception("The emulator's init data could not be restored: " + error.message);
}

void StoreInitData(const std::string& workDir) {
  const std::string path = workDir + kInitDataFile;
  if (!zt::platform::FileExists(path)) return;
  std::string bytes;
  std::uint64_t size = 0;
  // Both failing cases throw before WriteSetting, so the value stored earlier survives.
  switch (zt::platform::ReadFileUpTo(path, kInitDataCap, bytes, size)) {
    case zt::platform::CappedRead::Read: break;
    case zt::platform::CappedRead::TooLarge:
      throw fw::Exception("The emulator's init data " + zt::platform::ResolveCase(path) + " holds " +
                          std::to_string(size) + " bytes, more than the " + std::to_string(kInitDataCap) +
                          " bytes kept between runs; it was not stored, and the init data stored before stays");
    case zt::platform::CappedRead::Failed:
      throw fw::Exception("The emulator's init data could not be read from " + zt::platform::ResolveCase(path));
  }
  const VaultConfig config = ReadVaultConfig();
  const std::string encoded = EncodeText(bytes, config.key, config.alphabet);
  if (!WriteSetting(keys::VaultData, encoded))
    throw fw::Exception("The emulator's init data could not be stored in the settings file " +
                        zt::platform::HivePath());
}

// Files go before the setting, since a file left behind would be stored again by the next
// StoreInitData. Each pass deletes one spelling; a failed delete throws, as the loop would
// otherwise keep finding the same entry.
void ClearInitData(const std::string& workDir) {
  if (!workDir.empty()) {
    // Each spelling the emulator left, by its exact name.
    for (std::string path = zt::platform::ResolveCase(workDir + kInitDataFile); zt::platform::EntryExists(path);
         path = zt::platform::ResolveCase(workDir + kInitDataFile))
      if (!zt::platform::DeleteFileNormal(path))
        throw fw::Exception("The emulator's init data " + path + " could not be deleted");
  }
  // RestoreInitData returns early on an empty value.
  if (!WriteSetting(keys::VaultData, ""))
    throw fw::Exception("The emulator's init data could not be cleared in the settings file " +
                        zt::platform::HivePath());
}
