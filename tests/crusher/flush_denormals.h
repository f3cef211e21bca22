#pragma once
// Runs a scope with flush-to-zero and denormals-are-zero on, as the plug-in does for each block.

#include <xmmintrin.h>

namespace testing_support {

inline constexpr unsigned FLUSH_DENORMALS = 0x8040;

class FlushDenormals {
 public:
  FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | FLUSH_DENORMALS); }
  ~FlushDenormals() { _mm_setcsr(saved_); }
  FlushDenormals(const FlushDenormals&) = delete;
  FlushDenormals& operator=(const FlushDenormals&) = delete;

 private:
  unsigned saved_;
};

}  // namespace testing_support
