#pragma once
// Pieces of the launch that stand on their own.
#include <cstdint>

/// Upper bound (exclusive) of the random number drawn for a skin pick.
inline constexpr uint32_t kSkinPickRange = 1048576;

/// The skin list entry a random draw `r` picks from `count` entries: never
/// entry 0 ("<none>"). Only meaningful for a count above 1.
int RandomSkinIndex(int count, uint32_t r);
