#include "components/unzip/IsaL.h"

#include "platform/SharedLibrary.h"

namespace zt::unzip {
namespace {

constexpr const char* kLibrary = "libisal.so.2";

IsalLib Load() {
  IsalLib lib;
  zt::platform::SharedLibrary handle;
  if (!handle.Open(kLibrary)) return lib;
  handle.LeaveLoaded();  // its functions are used for the rest of the process
  if (!handle.Find(lib.inflate_init, "isal_inflate_init") || !handle.Find(lib.inflate, "isal_inflate") ||
      !handle.Find(lib.crc32, "crc32_gzip_refl"))
    return {};
  return lib;
}

} // namespace

const IsalLib& Isal() {
  static const IsalLib lib = Load();
  return lib;
}

} // namespace zt::unzip
