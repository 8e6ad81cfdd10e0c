#pragma once
// The screenshot harvest: the emulator's screenshots move from the work
// folder's "Shots" into the snapshot folder under numbered names.
#include <string>
#include <vector>

#include "launch/SnapshotNumbers.h"
#include "platform/FolderBatch.h"

/// `snapShotDir` + "ShOT" + n + ".BmP".
std::string SnapshotName(const std::string& snapShotDir, int n);

struct HarvestResult {
  int moved = 0;         // screenshots stored and removed from `shotsDir`
  std::vector<std::string> stored;  // the paths they were stored under, in order
  bool stopped = false;  // the harvest stopped early; `message` says why
  std::string message;
};

/// Moves every "*.bmp" file of `shotsDir`, in sorted order, to the smallest
/// free SnapshotName of `snapShotDir`, by `numbers` brought up to date once;
/// each copy is written whole and takes its exact name only when no entry
/// holds it (so two copies of the program never share one: a name found
/// taken passes to the next number). The copies' data is on the disk before
/// any takes its name, each screenshot is deleted right after its copy's
/// name, and one sync of the folder then makes the batch durable (see
/// FolderBatch: a deletion is never durable before its copy). When no number
/// up to 65535 is free or a copy fails, the harvest stops and that screenshot
/// and the rest stay; when the data cannot be put on the disk, every
/// screenshot of the batch stays and its copies go.
/// Entries that are not files (a folder named "x.bmp") are left where they
/// are. `faults` is for tests.
HarvestResult HarvestShots(const std::string& shotsDir, const std::string& snapShotDir, SnapshotNumbers& numbers,
                           const zt::platform::BatchFaults* faults = nullptr);
/// The same with the snapshot folder's numbers read afresh.
HarvestResult HarvestShots(const std::string& shotsDir, const std::string& snapShotDir,
                           const zt::platform::BatchFaults* faults = nullptr);
