#pragma once
// Memory the allocator holds on to.

namespace zt::platform {

/// Gives the free memory of every allocator arena back to the system, as
/// far as it can: worker threads leave their arenas behind when they end.
void ReturnFreeMemory();

} // namespace zt::platform
