#pragma once
// The two 16-bit constants of the request-text scrambler. The console and every collector must
// use the same pair; changing them breaks the link to every deployed collector.

#include <cstdint>

namespace proto {
inline constexpr uint16_t kScrambleMultiplier = 0x6D2B;
inline constexpr uint16_t kScrambleAddend = 0x3A91;
} // namespace proto
