/*
 * Decodes PNG bytes in memory through libspng; a decoding failure yields an error string, zero
 * dimensions and no pixels, so check the error before reading any.
 */
#pragma once
// A decoded PNG for the asset tests: its header facts and its pixels as straight 8-bit RGBA.

#include <spng.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quenbury::art_test {

// Matches the decoder's RGBA8 byte order, so it writes straight into an array of these.
struct Rgba {
  std::uint8_t red, green, blue, alpha;
  // The weights sum to 1, giving 0 to 255; alpha is ignored.
  double luminance() const { return 0.2126 * red + 0.7152 * green + 0.0722 * blue; }
};

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
  std::uint8_t interlaced = 0;
  std::vector<Rgba> pixels;
  std::string error;  // empty when decoded

  // Row by row, x and y inside the image: at width 64, (3, 2) is index 131.
  const Rgba& at(std::uint32_t x, std::uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline PngImage decode_png(std::span<const unsigned char> bytes) {
  PngImage image;
  spng_ctx* ctx = spng_ctx_new(0);
  spng_ihdr header{};
  size_t size = 0;
  int status = spng_set_png_buffer(ctx, bytes.data(), bytes.size());
  if (status == 0) status = spng_get_ihdr(ctx, &header);
  if (status == 0) status = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  if (status == 0) {
    // The size is in bytes: 64 by 64 pixels need 16384, so 4096 entries.
    image.pixels.resize(size / sizeof(Rgba));
    status = spng_decode_image(ctx, image.pixels.data(), size, SPNG_FMT_RGBA8, 0);
  }
  spng_ctx_free(ctx);
  if (status != 0) {
    image.error = spng_strerror(status);
    image.pixels.clear();
    return image;
  }
  image.width = header.width;
  image.height = header.height;
  // Describes the file as stored; the pixels are RGBA8 regardless.
  image.bit_depth = header.bit_depth;
  image.colour_type = header.color_type;
  image.interlaced = header.interlace_method;
  return image;
}

}  // namespace quenbury::art_test
