#pragma once
// The per-user settings hive: one REGEDIT4 text file in place of the registry.
#include <optional>
#include <string>

namespace zt::platform {

/// Path of the hive file: ConfigDir() + "/registry.reg".
std::string HivePath();

/// Reads value `name` of `key` (e.g. "HKEY_CURRENT_USER\Software\K.V.B.\Zentrox Manager").
/// Takes the lock, parses, unlocks. Missing key or value: nullopt.
std::optional<std::string> HiveRead(const std::string& key, const std::string& name);

/// Sets value `name` of `key` to `value` (byte-exact), creating key and file:
/// lock, read, change one value, write a temporary file, flush, rename, unlock.
/// A hive that cannot be parsed is kept as registry.reg.bad first. False when
/// the hive cannot be written.
bool HiveWrite(const std::string& key, const std::string& name, const std::string& value);

} // namespace zt::platform
