#pragma once
// The bit patterns that every lane type's power-function helpers take doubles apart and put
// them together with: IEEE 754 binary64, 52 mantissa bits under an 11-bit biased exponent.

#include <cstdint>

namespace crusher::double_bits {

inline constexpr std::uint64_t MANTISSA = 0x000F'FFFF'FFFF'FFFFull;
// The double nearest sqrt 1/2. Adding ONE minus it to the bits of x carries into the exponent
// field exactly where x's mantissa passes it, so the field then holds the exponent e of
// x = m * 2^e with m in [sqrt 1/2, sqrt 2), and the low bits plus SQRT_HALF are the bits of m.
inline constexpr std::uint64_t SQRT_HALF = 0x3FE6'A09E'667F'3BCDull;
inline constexpr std::uint64_t ONE = 0x3FF0'0000'0000'0000ull;
inline constexpr std::uint64_t REDUCTION_OFFSET = ONE - SQRT_HALF;
// 2^52: a field of up to 52 bits placed under its exponent reads as 2^52 plus the field.
inline constexpr std::uint64_t TWO_TO_52 = 0x4330'0000'0000'0000ull;
inline constexpr double TWO_TO_52_PLUS_BIAS = 4503599627371519.0;  // 2^52 + 1023, exact

}  // namespace crusher::double_bits
