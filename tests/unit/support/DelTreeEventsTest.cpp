// DelTree lets pending messages through once after each folder it removes.
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <filesystem>

#include "framework/Application.h"
#include "support/Kvbdelv1.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using zt::test::ScratchDir;

namespace {

// Records, at every dispatch, which of the watched folders still exist; it
// posts itself a new event each time so every dispatch round delivers one.
class Watcher final : public QObject {
 public:
  explicit Watcher(std::vector<std::string> watched) : watched_(std::move(watched)) {}
  void Arm() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    std::string state;
    for (const std::string& path : watched_) state += fs::exists(fs::symlink_status(path)) ? '1' : '0';
    seen.push_back(state);
    Arm();
    return true;
  }
  std::vector<std::string> seen;

 private:
  std::vector<std::string> watched_;
};

TEST(DelTreeEvents, OneDispatchAfterEachFolderIsRemoved) {
  int argc = 1;
  char name[] = "support_deltree_events_test";
  char* argv[] = {name, nullptr};
  fw::TApplication app(argc, argv);

  ScratchDir dir;
  const std::string root = dir / "tree";
  fs::create_directories(root + "/a");
  fs::create_directories(root + "/b/c");
  zt::test::WriteFile(root + "/b/c/file", "x");
  zt::test::WriteFile(root + "/top", "x");

  Watcher watcher({root + "/a", root + "/b/c", root + "/b", root});
  watcher.Arm();
  DelTree(root);
  // Depth first in list order: a, then c, then b, then the tree itself.
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"0111", "0011", "0001", "0000"}));
}

} // namespace
