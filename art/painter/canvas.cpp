/*
 * Owns a Cairo image surface with its drawing context and saves the finished picture as a PNG.
 * Painters draw through the context in logical pixels; the scale set at construction turns these
 * into device pixels. Saving flushes the surface, converts its premultiplied words to plain RGBA
 * bytes and hands those to libspng. A canvas that cannot be created stops the program, while a
 * failed save comes back as a status for the caller to handle.
 */
#include "canvas.h"

#include <spng.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/diagnostic.h"

namespace quenbury::art {

// The surface is declared before the context and so is initialised first, as the context is made
// from it. Sizes are rounded to whole device pixels: 33 at scale 1.5 is 49.5 and becomes 50.
Canvas::Canvas(double width, double height, double scale)
    : width_(width),
      height_(height),
      scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width * scale)),
                                          static_cast<int>(std::lround(height * scale)))),
      cr_(cairo_create(surface_)) {
  // For a failed surface cairo_create returns a context that carries the error, not null, so this
  // one check covers both.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) quillframe::stop("painter canvas could not be created");
  cairo_scale(cr_, scale, scale);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

namespace {

// Cairo's premultiplied ARGB32 words as straight R, G, B, A bytes, row after row.
std::vector<unsigned char> straight_rgba(cairo_surface_t* surface) {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgba;
  rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    // The stride counts bytes and may include padding after the pixels, so each row is found by
    // byte offset. The output has no padding.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t word = row[x];
      const unsigned alpha = word >> 24;
      const auto unpremultiply = [alpha](unsigned channel) {
        // Half of alpha is added to round to nearest: channel 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
        return static_cast<unsigned char>(alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha);
      };
      rgba.push_back(unpremultiply((word >> 16) & 0xFF));
      rgba.push_back(unpremultiply((word >> 8) & 0xFF));
      rgba.push_back(unpremultiply(word & 0xFF));
      rgba.push_back(static_cast<unsigned char>(alpha));
    }
  }
  return rgba;
}

}  // namespace

// Written through libspng rather than cairo, which would drop the alpha channel of an opaque
// picture: every picture is 8-bit RGBA, not interlaced.
quillframe::Status Canvas::write_png(const std::string& path) const {
  std::vector<unsigned char> rgba = straight_rgba(surface_);
  // Declared before the encoder so that an early return frees the encoder first, while its file is
  // still open. The release() at the end hands the file over to be closed just once.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return quillframe::fail("could not create " + path);

  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(cairo_image_surface_get_width(surface_));
  header.height = static_cast<std::uint32_t>(cairo_image_surface_get_height(surface_));
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  header.interlace_method = SPNG_INTERLACE_NONE;
  // Zero means success. The first failure skips the remaining steps and its code supplies the
  // message below.
  int status = spng_set_png_file(ctx.get(), file.get());
  // The pictures are compiled into the plug-in: the smallest files are worth the slower build.
  if (status == 0) status = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9);
  if (status == 0) status = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_UP);
  if (status == 0) status = spng_set_ihdr(ctx.get(), &header);
  // SPNG_FMT_PNG says the buffer already has the layout given in the header, so its length must be
  // exactly width * height * 4.
  if (status == 0) status = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  if (status != 0) return quillframe::fail("could not write " + path + ": " + spng_strerror(status));
  // The last buffered bytes reach the file only now.
  if (std::fclose(file.release()) != 0) return quillframe::fail("could not complete " + path);
  return {};
}

}  // namespace quenbury::art
