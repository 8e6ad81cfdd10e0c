#pragma once
// Type-ahead over the game list: letters typed within a second of each
// other form a prefix, as in a file manager.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class TypeAheadBuffer final {
 public:
  /// The gap after which a typed key starts a new prefix.
  static constexpr int64_t kResetMs = 1000;

  /// Adds a typed character at `nowMs`; returns the prefix to look for.
  QString Add(QChar typed, int64_t nowMs);
  /// True when the last Add started a new prefix.
  bool Fresh() const { return prefix_.size() == 1; }

 private:
  QString prefix_;
  int64_t lastMs_ = 0;
};

/// The first of `count` titles, from `start` on and wrapping round, that
/// starts with `prefix` (letter case ignored); -1 when none does.
int FindTitleWithPrefix(int count, int start, const QString& prefix, const std::function<std::string(int)>& title);
