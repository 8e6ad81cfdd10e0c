// The start-up read-ahead leaves Qt alone until the application object
// exists: Qt takes the first thread that uses it for its main thread, and a
// worker taken so breaks the clicks of the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QThread>
#include <chrono>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

#include "app/ReadAhead.h"
#include "support/Kvbdelv1.h"

namespace {

std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
  Messages().push_back(text.toStdString());
}

// Threads of this process, from /proc/self/task.
int ThreadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}

// Waits until every worker the read-ahead started has ended.
bool WaitForWorkersToEnd(int threads) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ThreadCount() > threads) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ReadAhead, StartedBeforeTheApplicationObjectTouchesNoQt) {
  qInstallMessageHandler(Record);
  const int threads = ThreadCount();

  // The ROM folder's read-ahead is plain file work: whatever it does is done
  // before Qt is first used, here, on this thread.
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_NE(tmp, nullptr);
  ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, "RomDir", tmp));
  StartFolderReadAhead();
  // So is the font set-up's.
  StartFontReadAhead().wait();
  ASSERT_TRUE(WaitForWorkersToEnd(threads));
  static int argc = 1;
  static char name[] = "read-ahead-test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  EXPECT_EQ(app.thread(), QThread::currentThread());
  for (const std::string& m : Messages()) EXPECT_EQ(m.find("main() thread"), std::string::npos) << m;
  // Qt's fonts work on the configuration loaded ahead.
  EXPECT_FALSE(QFontInfo(QFont("Sans", 11)).family().isEmpty());

}

} // namespace
