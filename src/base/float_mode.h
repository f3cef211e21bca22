#pragma once
// The audio thread's float mode: denormal numbers flushed to zero for the length of a scope
// (a block), with the previous mode back on every way out. `FloatControlRegister` is what differs
// between architectures, one definition each: the control register's word (Mode), the bits that
// flush (FLUSH), and its reading and writing; `DenormalsOff` is the one scope over it.

#include <cstdint>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace quillframe {

#if defined(__x86_64__)

// Flush-to-zero and denormals-are-zero, the two mode bits of the SSE control register.
struct FloatControlRegister {
  using Mode = unsigned;
  static constexpr Mode FLUSH = 0x8040;
  static Mode read() noexcept { return _mm_getcsr(); }
  static void write(Mode mode) noexcept { _mm_setcsr(mode); }
};

#elif defined(__aarch64__)

// The FZ bit of the floating-point control register: denormal operands and results of single
// and double precision, scalar and vector, read and written as zero.
struct FloatControlRegister {
  using Mode = std::uint64_t;
  static constexpr Mode FLUSH = Mode{1} << 24;
  static Mode read() noexcept {
    Mode mode;
    asm volatile("mrs %0, fpcr" : "=r"(mode));
    return mode;
  }
  static void write(Mode mode) noexcept { asm volatile("msr fpcr, %0" : : "r"(mode) : "memory"); }
};

#else
#error "no float mode for this architecture: denormals must be flushed on the audio thread"
#endif

class DenormalsOff {
 public:
  DenormalsOff() noexcept : saved_(FloatControlRegister::read()) {
    FloatControlRegister::write(saved_ | FloatControlRegister::FLUSH);
  }
  ~DenormalsOff() { FloatControlRegister::write(saved_); }
  DenormalsOff(const DenormalsOff&) = delete;
  DenormalsOff& operator=(const DenormalsOff&) = delete;

 private:
  FloatControlRegister::Mode saved_;
};

}  // namespace quillframe
