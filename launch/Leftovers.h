#pragma once
// What an unfinished run (the program killed while the emulator ran) left in
// the work folder: kept before the next run can overwrite it.
#include <string>

/// Stores the init data left in `workDir` and files its screenshots into
/// `snapShotDir` (when that folder exists; otherwise they wait for the
/// harvest after the run). Each failure is shown; neither stops the other.
void KeepLeftovers(const std::string& workDir, const std::string& snapShotDir);
