#pragma once
// The snapshot numbers that the names of a snapshot folder hold, kept from
// one harvest to the next: the folder is listed once, then kept up to date
// by the kernel's reports of the names that come and go in it (ours and any
// other process's), and listed again only when those reports were lost or
// cannot be had. The reports may lag (a network file system), so a number
// found free here is still taken only by an exclusive create of its name.
#include <bitset>
#include <future>
#include <memory>
#include <string>
#include <string_view>

/// Largest number a harvested screenshot can be stored under.
inline constexpr int kMaxSnapshotNumber = 65535;

/// The number of a snapshot name in any letter case ("shot12.bmp" is 12), as
/// the file system's rules compare them; 0 for any other name.
int SnapshotNumberOf(std::string_view name);

class SnapshotNumbers final {
 public:
  SnapshotNumbers();
  /// Waits for a read still running.
  ~SnapshotNumbers();
  SnapshotNumbers(const SnapshotNumbers&) = delete;
  SnapshotNumbers& operator=(const SnapshotNumbers&) = delete;

  /// Starts reading the folder `dir` on a worker, unless its numbers are
  /// kept and up to date already; the next Refresh of `dir` takes it up.
  void ReadAhead(const std::string& dir);

  /// Brings the numbers of the folder `dir` up to date: the changes reported
  /// since the last call, or one listing when the reports are not whole (or
  /// another folder was kept). False with the reason when it cannot be read.
  bool Refresh(const std::string& dir, std::string& why);

  /// The smallest number from `from` on that no name holds and none was
  /// claimed since the last Refresh; 0 when none is left.
  int FirstFree(int from) const;

  /// Marks `n` held: a name just given, or one an exclusive create found
  /// taken, whose report comes later.
  void Claim(int n) { claimed_.set(static_cast<size_t>(n)); }

  /// True when the numbers come from reports, not a listing of their own
  /// (for tests).
  bool KeptByReports() const;

 private:
  struct Folder;
  std::unique_ptr<Folder> folder_;
  std::future<std::unique_ptr<Folder>> ahead_;
  std::bitset<kMaxSnapshotNumber + 1> claimed_;
};
