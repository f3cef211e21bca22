#pragma once
// Numbers in preset text: the shortest decimal that reads back to the same float, without an
// exponent, and the reader of the usual decimal syntax.

#include <optional>
#include <string>
#include <string_view>

namespace quillframe {

// The shortest fixed-point decimal that reads back to exactly this float ("0", "0.5", "70.71068").
std::string float_text(float value);

// A 32-bit float in the usual decimal syntax: an optional sign, digits with an optional point,
// an optional exponent; also "inf" and "infinity" in any letter case. A number too large for a
// float reads as an infinity of its sign, one too small as zero. Not-a-number (the word "nan")
// and anything else give nothing.
std::optional<float> read_float(std::string_view text);

}  // namespace quillframe
