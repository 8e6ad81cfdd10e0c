#include "components/unzip/Crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zt::unzip {
namespace {

constexpr std::uint32_t kPoly = 0xedb88320u; // reflected polynomial of zip's CRC-32

// Tables for eight bytes per step: tables[k][b] is the register effect of byte
// b followed by k zero bytes.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t r = b;
    for (int i = 0; i < 8; ++i) r = (r >> 1) ^ (kPoly & (0u - (r & 1u)));
    t[0][b] = r;
  }
  for (int k = 1; k < 8; ++k)
    for (int b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xff];
  return t;
}

constexpr Tables kTables = MakeTables();

// The register (the complement of the stored value) over any number of bytes.
std::uint32_t TableUpdate(std::uint32_t reg, const unsigned char* p, std::size_t n) {
  while (n >= 8) {
    const std::uint32_t lo = reg ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                    std::uint32_t(p[3]) << 24);
    reg = kTables[7][lo & 0xff] ^ kTables[6][(lo >> 8) & 0xff] ^ kTables[5][(lo >> 16) & 0xff] ^
          kTables[4][lo >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) reg = (reg >> 8) ^ kTables[0][(reg ^ *p++) & 0xff];
  return reg;
}

#if defined(__x86_64__)

#define ZT_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

ZT_FOLD_TARGET inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// `a` carried forward by the distance whose powers of x `k` holds, added to `b`.
ZT_FOLD_TARGET inline __m128i Fold(__m128i a, __m128i k, __m128i b) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11)), b);
}

// Folding with carry-less multiplication, after Intel's "Fast CRC Computation
// for Generic Polynomials Using PCLMULQDQ": four 128-bit lanes are folded
// over 64 bytes per step, then into one lane, then reduced to 32 bits
// (Barrett). The constants are powers of x modulo the polynomial, bit-reflected.
// `n` is at least 64 and a multiple of 16.
ZT_FOLD_TARGET std::uint32_t FoldUpdate(std::uint32_t reg, const unsigned char* p, std::size_t n) {
  const __m128i fold4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);   // x^(512+32), x^(512-32)
  const __m128i fold1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);   // x^(128+32), x^(128-32)
  const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124);             // x^64
  const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641); // floor(x^64 / P), P
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

  __m128i lane[4] = {_mm_xor_si128(Load(p), _mm_cvtsi32_si128(int(reg))), Load(p + 16), Load(p + 32),
                     Load(p + 48)};
  p += 64;
  n -= 64;
  for (; n >= 64; p += 64, n -= 64)
    for (int i = 0; i < 4; ++i) lane[i] = Fold(lane[i], fold4, Load(p + 16 * i));

  __m128i x = lane[0];
  for (int i = 1; i < 4; ++i) x = Fold(x, fold1, lane[i]);
  for (; n >= 16; p += 16, n -= 16) x = Fold(x, fold1, Load(p));

  // 128 bits to 64.
  x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, fold1, 0x10));
  // 64 bits to 32 (as a 64-bit value).
  x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), fold64, 0x00));
  // Barrett reduction.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return std::uint32_t(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool HasFold() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

#endif

} // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t reg = ~crc;
#if defined(__x86_64__)
  if (size >= 64 && HasFold()) {
    const std::size_t chunk = size & ~std::size_t(15);
    reg = FoldUpdate(reg, p, chunk);
    p += chunk;
    size -= chunk;
  }
#endif
  return ~TableUpdate(reg, p, size);
}

} // namespace zt::unzip
