#pragma once
// The init-data vault: the emulator's "ZeNiNiT.DaT" kept between runs as the
// scrambled settings value "DATA".
#include <cstddef>
#include <string>

/// The key and alphabet the vault scrambles with.
struct VaultConfig {
  std::string key;       // 5 characters
  std::string alphabet;  // 16 distinct characters, none of them NUL
};

/// The built-in key and alphabet.
VaultConfig DefaultVaultConfig();

/// True for a key of exactly 5 characters.
bool ValidVaultKey(const std::string& key);
/// True for 16 distinct characters, none of them NUL.
bool ValidVaultAlphabet(const std::string& alphabet);

/// The key and alphabet from the settings values "VaultKey" and
/// "VaultAlphabet" (read only, never written); a missing or invalid value
/// gives the built-in one.
VaultConfig ReadVaultConfig();

/// Before the run: when "DATA" is not empty, writes its decoded bytes to
/// `workDir`/ZeNiNiT.DaT. Raises fw::Exception naming the file when it
/// cannot be written.
void RestoreInitData(const std::string& workDir);

/// The largest init-data file kept: far above what any emulator writes, so
/// that a runaway file neither fills the settings nor slows every start.
inline constexpr std::size_t kInitDataCap = 1024 * 1024;

/// After the run, and before a launch or at start for a file that an
/// unfinished run left: when `workDir`/ZeNiNiT.DaT exists, stores its encoded
/// bytes in "DATA". Raises fw::Exception naming what failed when the file
/// cannot be read, is larger than kInitDataCap (its size named; "DATA" stays
/// as it was), or the settings cannot be written.
void StoreInitData(const std::string& workDir);

/// Forgets the emulator's init data: "DATA" emptied and `workDir`'s
/// ZeNiNiT.DaT (in whatever case the emulator wrote it) deleted, so that no
/// later launch brings it back. Raises fw::Exception naming what could not
/// be cleared.
void ClearInitData(const std::string& workDir);
