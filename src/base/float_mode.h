#pragma once
// The audio thread's float mode: denormal numbers flushed to zero for the length of a scope
// (a block), with the previous mode back on every way out. One definition per architecture.

#include <cstdint>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace quillframe {

#if defined(__x86_64__)

// Flush-to-zero and denormals-are-zero, the two mode bits of the SSE control register.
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

#elif defined(__aarch64__)

// The FZ bit of the floating-point control register: denormal operands and results of single
// and double precision, scalar and vector, read and written as zero.
class DenormalsOff {
 public:
  static constexpr std::uint64_t FZ = std::uint64_t{1} << 24;
  DenormalsOff() noexcept : saved_(read()) { write(saved_ | FZ); }
  ~DenormalsOff() { write(saved_); }
  DenormalsOff(const DenormalsOff&) = delete;
  DenormalsOff& operator=(const DenormalsOff&) = delete;

  static std::uint64_t read() noexcept {
    std::uint64_t mode;
    asm volatile("mrs %0, fpcr" : "=r"(mode));
    return mode;
  }
  static void write(std::uint64_t mode) noexcept { asm volatile("msr fpcr, %0" : : "r"(mode) : "memory"); }

 private:
  std::uint64_t saved_;
};

#else
#error "no float mode for this architecture: denormals must be flushed on the audio thread"
#endif

}  // namespace quillframe
