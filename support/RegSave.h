#pragma once
// The values of one save, written together: one read (only when the file
// changed) and one write of the settings file instead of one per value.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/Kvbdelv1.h"
#include "support/SettingsKeys.h"

class TRegSave final {
 public:
  TRegSave(HKEY root, std::string key) : key_(std::move(key)) { (void)root; }

  /// Stores as RegWriteBool would.
  void Bool(const std::string& name, bool value) { Str(name, value ? "1" : "0"); }
  /// Stores as RegWriteInt would.
  void Int(const std::string& name, int32_t value) { Str(name, IntToText(value)); }
  /// Stores as RegWriteStr would.
  void Str(const std::string& name, const std::string& value) { values_.emplace_back(name, value); }

  /// Stores the value of `key`.
  void Put(const Key<int32_t>& key, int32_t value) { Int(key.name, value); }
  void Put(const Key<bool>& key, bool value) { Bool(key.name, value); }
  void Put(const TextKey& key, const std::string& value) { Str(key.name, value); }

  /// Writes every value given; false when the settings file could not be
  /// written, with `why` (when given) saying what failed.
  bool Write(std::string* why = nullptr) const;

 private:
  std::string key_;
  std::vector<std::pair<std::string, std::string>> values_;
};
