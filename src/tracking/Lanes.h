#pragma once
// Eight floats side by side, one per lane, for the loops that work out columns or ids eight at
// a time. A function over lanes marked VIZA_LANES gets an AVX2 clone beside the baseline one,
// both without fused multiply-add, so that either gives what one value at a time gives.

#include <cstdint>

namespace Vexalo::Orvena::Framework {

constexpr std::uint32_t laneCount = 8;
typedef float Lanes __attribute__((vector_size(4 * laneCount)));
typedef std::int32_t LaneMasks __attribute__((vector_size(4 * laneCount)));

} // namespace Vexalo::Orvena::Framework

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define VIZA_LANES __attribute__((target_clones("avx2", "default"), optimize("fp-contract=off")))
#else
#define VIZA_LANES
#endif
