// The pad worker's sleep ends on what can bring news, and on nothing else:
// input on a watched device file, a wake-up from another thread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <thread>
#include "platform/PadWait.h"

namespace {

using zt::platform::PadWait;

// A stand-in for an input device: a FIFO the test writes into.
class FakeDevice {
 public:
  FakeDevice() : path_(dir_.filePath("event0").toStdString()) {
    mkfifo(path_.c_str(), 0600);
  }
  ~FakeDevice() {
    if (writer_ >= 0) close(writer_);
  }
  const char* Path() const { return path_.c_str(); }
  // Opens the writing end; the reading end (the watch) must be open.
  bool Open() { return (writer_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }
  void Send() { ASSERT_EQ(write(writer_, "e", 1), 1); }

 private:
  QTemporaryDir dir_;
  std::string path_;
  int writer_ = -1;
};

TEST(PadWait, ReturnsForInputOnAWatchedDeviceAndDrainsIt) {
  PadWait wait;
  ASSERT_TRUE(wait.Ok());
  FakeDevice device;
  ASSERT_TRUE(wait.Watch(1, device.Path()));
  ASSERT_TRUE(device.Open());
  device.Send();
  wait.Wait(-1);  // returns: the device has input
  // What was read is gone: a second sleep runs to its limit (none given
  // here would hang the test, so 0 asks whether anything is left).
  EXPECT_FALSE(wait.Wait(0));
  device.Send();
  device.Send();
  wait.Wait(-1);
  wait.Unwatch(1);
}

TEST(PadWait, AWakeUpFromAnotherThreadEndsASleepWithNoLimit) {
  PadWait wait;
  ASSERT_TRUE(wait.Ok());
  std::thread other([&] { wait.Wake(); });
  wait.Wait(-1);
  other.join();
}

TEST(PadWait, APathThatCannotBeOpenedIsNotWatched) {
  PadWait wait;
  EXPECT_FALSE(wait.Watch(1, nullptr));
  EXPECT_FALSE(wait.Watch(2, ""));
  EXPECT_FALSE(wait.Watch(3, "/nonexistent/event9"));
}

} // namespace
