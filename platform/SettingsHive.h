#pragma once
// The per-user settings hive: one REGEDIT4 text file in place of the registry.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zt::platform {

/// Path of the hive file: ConfigDir() + "/registry.reg".
std::string HivePath();

/// Reads value `name` of `key` (e.g. "HKEY_CURRENT_USER\Software\K.V.B.\Zentrox Manager").
/// Takes the lock and reads the file only when it changed since this process
/// last read or wrote it. Missing key or value: nullopt.
std::optional<std::string> HiveRead(const std::string& key, const std::string& name);

/// Sets value `name` of `key` to `value` (byte-exact), creating key and file:
/// lock, read (only when the file changed), change one value, write a temporary file, flush, rename, unlock.
/// A hive that cannot be parsed is kept as registry.reg.bad first. False when
/// the hive cannot be written. A settings file that is a symbolic link is
/// written through to its target and stays a link.
bool HiveWrite(const std::string& key, const std::string& name, const std::string& value);

/// Sets several values of `key` as HiveWrite sets one, with one read (only
/// when the file changed) and one write under the lock: a save. On failure
/// `why`, when given, says what failed, naming the file or folder. The file
/// keeps its mode (a new one is private).
bool HiveWriteValues(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values,
                     std::string* why = nullptr);

} // namespace zt::platform
