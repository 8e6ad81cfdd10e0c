/*
 * Grows a prefix from typed letters, then searches the titles for it, wrapping round the list.
 */
#include "app/TypeAhead.h"

QString TypeAheadBuffer::Add(QChar typed, int64_t nowMs) {
  if (prefix_.isEmpty() || nowMs - lastMs_ > kResetMs || nowMs < lastMs_) prefix_.clear();
  prefix_ += typed;
  lastMs_ = nowMs;
  return prefix_;
}

int FindTitleWithPrefix(int count, int start, const QString& prefix, const std::function<std::string(int)>& title) {
  if (count <= 0 || prefix.isEmpty()) return -1;
  // The second modulo lifts a negative start into range: -1 of 5 gives 4.
  start = ((start % count) + count) % count;
  for (int k = 0; k < count; ++k) {
    const int i = (start + k) % count;
    if (QString::fromStdString(title(i)).startsWith(prefix, Qt::CaseInsensitive)) return i;
  }
  return -1;
}
