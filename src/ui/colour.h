#pragma once
// A straight (not premultiplied) RGBA colour, each channel a 32-bit float in 0..1.

namespace quillframe {

struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  // From 8-bit components written 0..255, as colour tables list them.
  static constexpr Colour from_bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace quillframe
