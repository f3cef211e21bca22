/*
 * Decodes through libspng into a temporary RGBA buffer, then converts each pixel into a word of a
 * new Cairo surface. The status carries the first failure past the remaining steps, so one check
 * reports it before any surface is created.
 */
#include "ui/png_decode.h"

#include <spng.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quillframe {
namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Cairo's rounding of c * a / 255.
constexpr std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha) {
  // Rounds without dividing: channel 200 at alpha 128 gives t = 25728, then 25728 + 100 = 25828,
  // and 25828 >> 8 = 100.
  const unsigned t = unsigned{channel} * alpha + 0x80;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

Result<Pixmap> decode_png(std::span<const unsigned char> bytes) {
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
  if (!ctx) return fail("out of memory");
  spng_ihdr header{};
  std::size_t size = 0;
  int status = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  if (status == 0) status = spng_get_ihdr(ctx.get(), &header);
  if (status == 0) status = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  std::vector<unsigned char> rgba;
  if (status == 0) {
    rgba.resize(size);
    // SPNG_DECODE_TRNS applies the file's tRNS chunk, so transparency stored outside an alpha
    // channel reaches the alpha byte.
    status = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  }
  if (status != 0) return fail(spng_strerror(status));

  std::optional<Pixmap> pixmap =
      Pixmap::create(static_cast<int>(header.width), static_cast<int>(header.height));
  if (!pixmap) return fail("image too large");
  // Straight RGBA bytes become premultiplied words, once, here.
  {
    PixelAccess pixels(*pixmap);
    const unsigned char* in = rgba.data();
    for (int y = 0; y < pixels.height(); ++y) {
      std::uint32_t* row = pixels.row(y);
      for (int x = 0; x < pixels.width(); ++x, in += 4) {
        const std::uint8_t a = in[3];
        row[x] = pack_pixel({premultiply(in[0], a), premultiply(in[1], a), premultiply(in[2], a), a});
      }
    }
  }
  return std::move(*pixmap);
}

}  // namespace quillframe
