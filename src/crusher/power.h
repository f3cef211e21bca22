#pragma once
// The kernel's power function x^y for x in 0..1 and y in 0.1..10: computed in double precision
// through log2 and exp2 polynomials, so the vector kernels evaluate the very same operations
// lane by lane. It stays within 2 ulp of the C library's powf, x^1 is exactly x, and 0^y is 0.

namespace crusher {

float power(float x, float y);

}  // namespace crusher
