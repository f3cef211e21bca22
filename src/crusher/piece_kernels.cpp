/*
 * Holds the portable kernel table and picks between it and the AVX2 one at run time; both are
 * constants, so returned references stay valid.
 */
#include "crusher/piece_kernels.h"

#include "crusher/piece_lanes.h"
#include "crusher/portable_lanes.h"

namespace crusher {

namespace {
#if CRUSHER_PORTABLE_VECTORS
constexpr PieceKernels PORTABLE{&piece_lanes::one<Float16>, &piece_lanes::mono<Float16>};
#else
constexpr PieceKernels PORTABLE{&piece_lanes::one<float>, &piece_lanes::mono<float>};
#endif

bool avx2_runs_here() {
#if defined(__x86_64__)
  // Fills the feature data that __builtin_cpu_supports reads, in case static initialisation gets
  // here first.
  __builtin_cpu_init();
  return avx2_kernels() != nullptr && __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
}  // namespace

const PieceKernels& portable_kernels() { return PORTABLE; }

const PieceKernels* kernels_for(Simd simd) {
  switch (simd) {
    case Simd::Portable:
      return &PORTABLE;
    case Simd::Avx2:
      return avx2_runs_here() ? avx2_kernels() : nullptr;
    case Simd::Best:
      break;
  }
  return avx2_runs_here() ? avx2_kernels() : &PORTABLE;
}

// Best falls back to PORTABLE, so this pointer is never null.
const PieceKernels& best_kernels() { return *kernels_for(Simd::Best); }

}  // namespace crusher
