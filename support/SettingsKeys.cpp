/*
 * Forwards each typed key's name and fallback to the settings routine of its type, always under
 * the program's key of the current user.
 */
#include "support/SettingsKeys.h"

#include "support/Kvbdelv1.h"

int32_t ReadSetting(const Key<int32_t>& key) {
  return RegReadInt(HKEY_CURRENT_USER, ZtRegKey, key.name, key.fallback);
}

bool ReadSetting(const Key<bool>& key) {
  return RegReadBool(HKEY_CURRENT_USER, ZtRegKey, key.name, key.fallback);
}

std::string ReadSetting(const TextKey& key) {
  return ReadSetting(key, std::string(key.fallback));
}

std::string ReadSetting(const TextKey& key, const std::string& fallback) {
  return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, key.name, fallback);
}

bool WriteSetting(const Key<int32_t>& key, int32_t value) {
  return RegWriteInt(HKEY_CURRENT_USER, ZtRegKey, key.name, value);
}

bool WriteSetting(const Key<bool>& key, bool value) {
  return RegWriteBool(HKEY_CURRENT_USER, ZtRegKey, key.name, value);
}

bool WriteSetting(const TextKey& key, const std::string& value) {
  return RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, key.name, value);
}

int PlaceAxis(const Key<int32_t>& key, int outerSize, int screenSize) {
  const int room = screenSize - outerSize;
  const int centred = room / 2;
  // The centred place is the default here; the key's own fallback is ignored.
  const int value = RegReadInt(HKEY_CURRENT_USER, ZtRegKey, key.name, centred);
  // Size 300 on a 1024 screen leaves room 724: a stored 724 stays, 725 gives 362. A window larger
  // than the screen makes room negative, so no stored value passes.
  return (value < 0 || value > room) ? centred : value;
}
