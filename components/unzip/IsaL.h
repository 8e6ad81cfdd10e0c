#pragma once
// ISA-L's inflate and CRC, loaded at their first use rather than with the
// program, which would map and relocate the library at every start although
// only an extraction needs it.
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

namespace zt::unzip {

struct IsalLib {
  decltype(&::isal_inflate_init) inflate_init = nullptr;
  decltype(&::isal_inflate) inflate = nullptr;
  decltype(&::crc32_gzip_refl) crc32 = nullptr;  // the zip (and gzip) CRC-32
};

/// The library, loaded by the first call from any thread; its members are
/// null when it cannot be had.
const IsalLib& Isal();

} // namespace zt::unzip
