#include "crusher/piece_kernels.h"

#include "crusher/piece_lanes.h"

namespace crusher {

namespace {
constexpr PieceKernels PORTABLE{&piece_lanes::one<float>, &piece_lanes::mono<float>};
}  // namespace

const PieceKernels& portable_kernels() { return PORTABLE; }

const PieceKernels& best_kernels() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (avx2_kernels() != nullptr && __builtin_cpu_supports("avx2")) return *avx2_kernels();
#endif
  return PORTABLE;
}

}  // namespace crusher
