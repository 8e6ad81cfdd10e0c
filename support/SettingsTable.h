#pragma once
// A window's stored values as one table of rows, each a key and the place
// that holds its value (a global, a control's state, the window's place):
// read in the table's order, and saved in it with one write of the file.
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "support/RegSave.h"
#include "support/SettingsKeys.h"

class SettingsTable final {
 public:
  /// A value held in `place` (an integer, a flag or text).
  template <class T, class V>
  SettingsTable& Value(const Key<T>& key, V& place) {
    return Row(key, [&place] { return place; }, [&place](auto value) { place = value; });
  }
  /// A value given by `get` and taken by `set` (a control's state).
  template <class T, class Get, class Set>
  SettingsTable& Row(const Key<T>& key, Get get, Set set) {
    rows_.push_back({[key, set] { set(ReadSetting(key)); }, [key, get](TRegSave& save) { save.Put(key, get()); }});
    return *this;
  }
  /// A row whose read is its own (a fallback worked out at run time, a placement rule).
  template <class T, class Get>
  SettingsTable& Custom(const Key<T>& key, std::function<void()> load, Get get) {
    rows_.push_back({std::move(load), [key, get](TRegSave& save) { save.Put(key, get()); }});
    return *this;
  }

  /// Reads every row, in order.
  void Load() const {
    for (const TableRow& row : rows_) row.load();
  }
  /// Saves every row, in order, with one write; false when the file could
  /// not be written, with `why` (when given) saying what failed.
  bool Save(std::string* why = nullptr) const {
    TRegSave save(HKEY_CURRENT_USER, ZtRegKey);
    for (const TableRow& row : rows_) row.save(save);
    return save.Write(why);
  }

 private:
  struct TableRow {
    std::function<void()> load;
    std::function<void(TRegSave&)> save;
  };
  std::vector<TableRow> rows_;
};
