#pragma once
// The extraction component as the launch sets it up, for the benchmarks.
#include "components/unzip/VCLUnZip.h"

namespace zt::bench {

/// Replaces existing files, extracts every member, reads an archive without
/// its central directory by its local headers: the main window's settings.
inline void LaunchSettings(TVCLUnZip& unzip) {
  unzip.setOverwriteMode(TUZOverwriteMode::Always);
  unzip.setDoAll(true);
  unzip.setIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
}

} // namespace zt::bench
