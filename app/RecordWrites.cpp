#include "app/RecordWrites.h"

RecordWrites::RecordWrites(std::string path, std::function<void()> written)
    : record_(std::move(path)), written_(std::move(written)) {}

RecordWrites::~RecordWrites() {
  if (writing_.valid()) writing_.wait();
}

zt::library::PlayRecord& RecordWrites::Record() {
  if (writing_.valid()) writing_.get();
  return record_;
}

void RecordWrites::Write(zt::library::Launch launch) {
  Record();
  const unsigned write = ++writes_;
  writing_ = std::async(std::launch::async, [this, write, launch = std::move(launch)] {
    record_.RecordLaunch(launch);
    // Told where the record's problem is shown; a write started meanwhile
    // tells its own.
    QMetaObject::invokeMethod(
        &here_,
        [this, write] {
          if (write != writes_) return;
          Record();  // the worker is on its way out
          if (written_) written_();
        },
        Qt::QueuedConnection);
  });
}
