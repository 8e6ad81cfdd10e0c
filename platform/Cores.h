#pragma once
// How many processors this process may run on.

namespace zt::platform {

/// The processors in this process's CPU affinity (taskset, cgroup cpusets),
/// at least 1; the machine's count when the affinity cannot be read.
int UsableCores();

} // namespace zt::platform
