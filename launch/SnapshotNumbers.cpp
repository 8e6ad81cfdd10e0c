#include "launch/SnapshotNumbers.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/FileNames.h"
#include "platform/FolderWatch.h"

namespace pf = zt::platform;

int SnapshotNumberOf(std::string_view name) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  auto is = [&](size_t at, std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i)
      if (upper(name[at + i]) != word[i]) return false;
    return true;
  };
  if (name.size() < 9 || !is(0, "SHOT") || !is(name.size() - 4, ".BMP")) return 0;
  const std::string_view digits = name.substr(4, name.size() - 8);
  if (digits.size() > 5 || digits[0] == '0') return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxSnapshotNumber ? n : 0;
}

// One folder's numbers: how many names hold each (names may differ in case
// only), and the watch that keeps them fresh.
struct SnapshotNumbers::Folder {
  std::string dir;
  pf::FolderWatch watch;
  std::array<uint16_t, kMaxSnapshotNumber + 1> names{};

  void Added(std::string_view name) {
    uint16_t& count = names[static_cast<size_t>(SnapshotNumberOf(name))];
    if (count < UINT16_MAX) ++count;
  }
  void Removed(std::string_view name) {
    uint16_t& count = names[static_cast<size_t>(SnapshotNumberOf(name))];
    if (count > 0) --count;
  }

  // The watch is set before the listing, so nothing that changes in
  // between is missed; a name added meanwhile may be counted twice, which
  // at worst leaves its number unused once it goes.
  static std::unique_ptr<Folder> Read(const std::string& dir, std::string& why) {
    auto folder = std::make_unique<Folder>();
    folder->dir = dir;
    folder->watch = pf::FolderWatch(dir);
    if (!pf::VisitEntryNames(dir, [&](std::string_view name) { folder->Added(name); }, why)) return nullptr;
    return folder;
  }

  // Takes in what was reported since; false when the reports were lost.
  bool CatchUp() {
    return watch.Drain([this](pf::FolderWatch::Change change, std::string_view name) {
      change == pf::FolderWatch::Change::Added ? Added(name) : Removed(name);
    });
  }
};

SnapshotNumbers::SnapshotNumbers() = default;

SnapshotNumbers::~SnapshotNumbers() {
  if (ahead_.valid()) ahead_.wait();
}

void SnapshotNumbers::ReadAhead(const std::string& dir) {
  if (ahead_.valid() || (folder_ && folder_->dir == dir && folder_->watch.ok())) return;
  ahead_ = std::async(std::launch::async, [dir] {
    std::string why;  // a folder that cannot be read is read again, and reported, by Refresh
    return Folder::Read(dir, why);
  });
}

bool SnapshotNumbers::Refresh(const std::string& dir, std::string& why) {
  claimed_.reset();
  if (ahead_.valid()) {
    std::unique_ptr<Folder> read = ahead_.get();
    if (read && read->dir == dir) folder_ = std::move(read);
  }
  if (folder_ && folder_->dir == dir && folder_->CatchUp()) return true;
  folder_ = Folder::Read(dir, why);
  return folder_ != nullptr;
}

int SnapshotNumbers::FirstFree(int from) const {
  if (!folder_) return 0;
  for (int n = std::max(from, 1); n <= kMaxSnapshotNumber; ++n)
    if (folder_->names[static_cast<size_t>(n)] == 0 && !claimed_.test(static_cast<size_t>(n))) return n;
  return 0;
}

bool SnapshotNumbers::KeptByReports() const {
  return folder_ && folder_->watch.ok();
}
