#pragma once
// The per-sample work of the chain over a run of samples within one control period: the
// kernel, the gain and mix ramps and the dry/wet mix. There is a portable set (vectors of four
// on x86-64 and aarch64) and an AVX2 set with the same results bit for bit; the chain picks one
// when it is built.

#include <cstddef>
#include <cstdint>

#include "crusher/crush.h"

namespace crusher {

// A run of samples within one control period, as the kernels see it. With both steps zero the
// drive and the wet share are the same at every t, and the run may be of any length.
struct Piece {
  std::uint32_t first_time;  // t of the first sample: its position in the period plus one
  float gain_start;          // the drive at t is gain_start + gain_step * t
  float gain_step;
  float mix_start;  // the wet share at t is mix_start + mix_step * t
  float mix_step;
  // Levels from a detector instead of the gain ramp: with peaks alone the drive is
  // peak_drive(peak); with highs and lows it is range_drive and the samples are crushed around
  // range_centre.
  const float* peaks = nullptr;
  const float* highs = nullptr;
  const float* lows = nullptr;
};

struct PieceKernels {
  // out = (1 - m) x + m w with w the crushed x, in place.
  void (*one)(const Prepared& prepared, const Piece& piece, float* samples, std::size_t count);
  // w is the crushed mid (left + right) / 2, mixed into both channels, in place.
  void (*mono)(const Prepared& prepared, const Piece& piece, float* left, float* right, std::size_t count);
};

// The sets by name: the fastest this processor runs, or one set in particular.
enum class Simd : std::uint8_t { Best, Portable, Avx2 };

const PieceKernels& portable_kernels();
// The AVX2 set, or null where it was not built.
const PieceKernels* avx2_kernels();
// The AVX2 set when this processor and system run it, else the portable one.
const PieceKernels& best_kernels();
// The named set, or null where this build or processor cannot run it.
const PieceKernels* kernels_for(Simd simd);

}  // namespace crusher
