#pragma once
// The play record's launches written on a worker: the window takes input
// again without waiting for the record's sync. One write at a time; every
// other use of the record waits for the write under way, so a kill loses at
// most the launch just ended, as when it was written in place.
#include <QObject>
#include <functional>
#include <future>

#include "library/PlayRecord.h"

class RecordWrites final {
 public:
  /// The record at `path`, only reached through this; `written` runs on this
  /// (the GUI) thread after each write, unless another has started since (to
  /// show the record's problem).
  RecordWrites(std::string path, std::function<void()> written);
  /// Waits for the write under way.
  ~RecordWrites();
  RecordWrites(const RecordWrites&) = delete;
  RecordWrites& operator=(const RecordWrites&) = delete;

  /// The record, once no write is under way.
  zt::library::PlayRecord& Record();

  /// Records `launch` on a worker, after the write before it.
  void Write(zt::library::Launch launch);

 private:
  zt::library::PlayRecord record_;
  std::function<void()> written_;
  QObject here_;  // where the worker's end is told; a call queued to it goes with it
  std::future<void> writing_;
  unsigned writes_ = 0;  // writes started, touched on this thread only
};
