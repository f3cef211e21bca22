#pragma once
// Flush-to-zero and denormals-are-zero for the length of a scope; the previous mode comes back
// on every way out.

#include <xmmintrin.h>

namespace quillframe {

class DenormalsOff {
 public:
  static constexpr unsigned FTZ_DAZ = 0x8040;
  DenormalsOff() noexcept : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | FTZ_DAZ); }
  ~DenormalsOff() { _mm_setcsr(saved_); }
  DenormalsOff(const DenormalsOff&) = delete;
  DenormalsOff& operator=(const DenormalsOff&) = delete;

 private:
  unsigned saved_;
};

}  // namespace quillframe
