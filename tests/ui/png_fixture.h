/*
 * Turns lists of straight-alpha pixels into PNG bytes held in memory, and checks a pixmap against
 * one premultiplied value. solid_png repeats one colour and hands it to encode_png; a test decodes
 * the bytes and passes the pixmap to is_solid. Colours therefore go in straight and are compared
 * premultiplied.
 */
#pragma once
// Small PNG files made in the test: solid or listed straight-RGBA pixels, encoded with libspng.

#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/pixmap.h"

namespace quillframe::test {

struct Straight {
  std::uint8_t r, g, b, a;
};

inline std::vector<unsigned char> encode_png(std::uint32_t width, std::uint32_t height,
                                             const std::vector<Straight>& pixels) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &header);
  std::vector<unsigned char> rgba;
  for (const Straight& p : pixels) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
  int error = spng_encode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  std::size_t length = 0;
  // A failed encode leaves buffer null, so the caller gets an empty vector rather than an error.
  void* buffer = error == 0 ? spng_get_png_buffer(ctx, &length, &error) : nullptr;
  std::vector<unsigned char> png;
  if (buffer) {
    png.assign(static_cast<unsigned char*>(buffer), static_cast<unsigned char*>(buffer) + length);
    // libspng hands ownership of the buffer to the caller, so it is freed once copied.
    std::free(buffer);
  }
  spng_ctx_free(ctx);
  return png;
}

inline std::vector<unsigned char> solid_png(std::uint32_t width, std::uint32_t height, Straight colour) {
  // Widening width first keeps the product from wrapping at 32 bits.
  return encode_png(width, height, std::vector<Straight>(std::size_t{width} * height, colour));
}

// Whether every pixel of the pixmap has these premultiplied channels.
inline bool is_solid(const Pixmap& pixmap, Pixel expected) {
  PixelAccess pixels(pixmap);
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      if (!(pixels.get(x, y) == expected)) return false;
    }
  }
  return true;
}

}  // namespace quillframe::test
