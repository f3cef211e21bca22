/*
 * Turns the stored densities of a raster into pixmaps of exactly the size a scale calls for. A
 * request first looks in a small cache ordered by use; on a miss it lists the stored images, picks
 * a density among those at hand, decodes it and resamples it if its size is off. Images can be
 * absent from the asset store, so the density wanted and the density used are chosen separately,
 * and an entry made without the wanted one is marked provisional. The store's generation then
 * decides whether such an entry may be served again. The last cache entry is the one later queries
 * describe.
 */
#include "ui/embedded_raster.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <optional>
#include <string>

#include "base/diagnostic.h"
#include "ui/asset_store.h"
#include "ui/density.h"
#include "ui/png_decode.h"

namespace quillframe {
namespace {

constexpr std::size_t CACHE_ENTRIES = 2;

// One stored density as a source of bytes: embedded bytes, or the store's shared copy of a
// named asset (null while the store lacks it).
struct Candidate {
  float scale;
  std::span<const unsigned char> bytes;
  AssetBytes shared;
  std::string_view name;  // empty for embedded images
  bool available;
};

// Keeps the order of `raster.images`. An embedded image counts as available even when its `png` is
// null, so choosing it leads to the decoder with an empty span and not to the background fill.
std::vector<Candidate> candidates(const Raster& raster, const AssetStore& store) {
  std::vector<Candidate> list;
  list.reserve(raster.images.size());
  for (const RasterImage& image : raster.images) {
    if (raster.source == RasterKind::Embedded) {
      const std::span<const unsigned char> bytes = image.png ? *image.png : std::span<const unsigned char>{};
      list.push_back({image.scale, bytes, nullptr, {}, true});
    } else {
      AssetBytes shared = store.find(image.name);
      const std::span<const unsigned char> bytes =
          shared ? std::span<const unsigned char>(*shared) : std::span<const unsigned char>{};
      // The span stays valid after the move, because moving the shared pointer does not move the
      // bytes it owns. Availability is read from `bytes`, since `shared` has already been moved
      // from by then.
      list.push_back({image.scale, bytes, std::move(shared), image.name, bytes.data() != nullptr});
    }
  }
  return list;
}

// The index into `list` of the density chosen among the candidates that pass `keep`.
template <class Keep>
std::optional<std::size_t> choose(const std::vector<Candidate>& list, float scale, Keep keep) {
  // Filtering shifts the indices, so `positions` maps them back. With scales 1, 2 and 3 and the
  // second rejected, `scales` is {1, 3}, and a choice of 1 there becomes index 2 in `list`.
  std::vector<float> scales;
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!keep(list[i])) continue;
    scales.push_back(list[i].scale);
    positions.push_back(i);
  }
  const std::optional<std::size_t> chosen = choose_density(scales, scale);
  if (!chosen) return std::nullopt;
  return positions[*chosen];
}

// Missing named preferred image: ask the store for it and report that.
bool preferred_is_missing(const std::vector<Candidate>& list, float scale, AssetStore& store) {
  // Accepts every candidate, present or not, to learn which density would be used if nothing were
  // missing.
  const std::optional<std::size_t> preferred = choose(list, scale, [](const Candidate&) { return true; });
  if (!preferred || list[*preferred].name.empty() || list[*preferred].available) return false;
  store.want(list[*preferred].name);
  return true;
}

// Gives the shortest text that reads back as the same float, such as "1.5" or "2", which fits the
// buffer with room to spare.
std::string decimal(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

Pixmap new_pixmap(PixelSize size) {
  // The sizes are unsigned, so they are capped before the cast; a larger value would otherwise
  // turn negative.
  std::optional<Pixmap> pixmap = Pixmap::create(static_cast<int>(std::min<std::uint32_t>(size.width, INT32_MAX)),
                                                static_cast<int>(std::min<std::uint32_t>(size.height, INT32_MAX)));
  if (!pixmap) stop("faceplate has non-zero size");
  return std::move(*pixmap);
}

void fill(const Pixmap& pixmap, Colour colour) {
  cairo_t* cr = cairo_create(pixmap.surface());
  // SOURCE writes the colour's alpha as it is instead of blending it over what is there.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// Draws `image` over the whole of `target`, replacing its pixels, with Cairo's best filter and
// the edge pixels extended so the borders do not fade.
void resample(const Pixmap& image, const Pixmap& target) {
  cairo_t* cr = cairo_create(target.surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The scale must be in force before the source is set, as the source is placed in the
  // coordinates current at that moment. An image 200 wide on a target 300 wide is scaled by 1.5.
  cairo_scale(cr, static_cast<double>(target.width()) / image.width(),
              static_cast<double>(target.height()) / image.height());
  cairo_set_source_surface(cr, image.surface(), 0, 0);
  // This pattern belongs to `cr` and must not be destroyed here. It exists only once the source is
  // set, so the filter and extend mode come after that call.
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target.surface());
}

// The bounds of the pixels whose alpha is above 0.
PixelRect inked_bounds(const Pixmap& pixmap) {
  PixelAccess pixels(pixmap);
  // The bounds start inside out, so the first inked pixel sets all four sides, and a `right` still
  // at -1 means there was none. Ink in columns 3 to 5 gives a width of 5 - 3 + 1 = 3.
  int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
  for (int y = 0; y < pixels.height(); ++y) {
    const std::uint32_t* row = pixels.row(y);
    for (int x = 0; x < pixels.width(); ++x) {
      if (unpack_pixel(row[x]).a == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// Only the address of `raster` is kept, so the raster must outlive this object.
EmbeddedRaster::EmbeddedRaster(const Raster& raster, Colour background)
    : raster_(&raster), background_(background) {}

// The reference points into `cache_`, whose entries are moved, erased or reallocated by later
// calls, so it must not be held across another call.
const Pixmap& EmbeddedRaster::faceplate(float scale) {
  const AssetStore& store = asset_store();
  const auto same_scale = [scale](const Entry& e) {
    // Comparing bits lets a NaN scale match its own entry, which == would never do; 0.0 and -0.0
    // count as different scales.
    return std::bit_cast<std::uint32_t>(e.scale) == std::bit_cast<std::uint32_t>(scale);
  };
  const auto fresh = std::find_if(cache_.begin(), cache_.end(), [&](const Entry& e) {
    return same_scale(e) && (!e.provisional || e.generation == store.generation());
  });
  if (fresh != cache_.end()) {
    std::rotate(fresh, fresh + 1, cache_.end());  // most recently used goes last
    return cache_.back().pixmap;
  }
  std::erase_if(cache_, same_scale);  // stale provisional entries
  cache_.push_back(build(scale));
  // The front is the least recently used. With 1 and 2 cached, asking for 1 gives the order 2, 1,
  // and asking for 3 then drops 2.
  if (cache_.size() > CACHE_ENTRIES) cache_.erase(cache_.begin());
  return cache_.back().pixmap;
}

EmbeddedRaster::Entry EmbeddedRaster::build(float scale) {
  AssetStore& store = asset_store();
  const std::vector<Candidate> list = candidates(*raster_, store);
  // Asks for the preferred image even if another can stand in. When density 2 is preferred but
  // only 1 is stored, the entry is drawn from 1 and stays provisional.
  bool provisional = preferred_is_missing(list, scale, store);
  const PixelSize target = target_size(raster_->size, scale);

  const std::optional<std::size_t> chosen = choose(list, scale, [](const Candidate& c) { return c.available; });
  if (!chosen) {
    Pixmap pixmap = new_pixmap(target);
    fill(pixmap, background_);
    // Always provisional, so the background is replaced once the store's generation moves on.
    return {std::move(pixmap), scale, true, store.generation(), std::nullopt};
  }

  // `list` must live until decoding ends, as its shared pointers keep the bytes of named images
  // alive.
  const Candidate& candidate = list[*chosen];
  Result<Pixmap> decoded = decode_png(candidate.bytes);
  ++decodes_;
  if (!decoded) {
    stop("faceplate PNG for scale " + decimal(candidate.scale) + " (" +
         std::string(candidate.name.empty() ? "embedded" : candidate.name) + ") is corrupt: " + decoded.error());
  }
  Pixmap image = std::move(decoded).value();
  // An image that already has the target size is kept pixel for pixel, without a pass through the
  // filter.
  if (static_cast<std::uint32_t>(image.width()) != target.width ||
      static_cast<std::uint32_t>(image.height()) != target.height) {
    Pixmap resampled = new_pixmap(target);
    resample(image, resampled);
    image = std::move(resampled);
  }
  return {std::move(image), scale, provisional, store.generation(), std::nullopt};
}

void EmbeddedRaster::want(float scale) const {
  if (raster_->source != RasterKind::Named) return;
  AssetStore& store = asset_store();
  // Called for its request to the store alone; the answer is dropped and the cache is left as it
  // was.
  preferred_is_missing(candidates(*raster_, store), scale, store);
}

EmbeddedRaster::EntryInfo EmbeddedRaster::last_entry() const {
  if (cache_.empty()) return {};
  return {cache_.back().provisional, cache_.back().generation};
}

PixelRect EmbeddedRaster::inked() {
  if (cache_.empty()) return {};
  Entry& last = cache_.back();
  // The result is kept in the entry, so it moves with the pixmap when the cache is reordered and
  // goes when the pixmap goes.
  if (!last.inked) last.inked = inked_bounds(last.pixmap);
  return *last.inked;
}

std::vector<float> EmbeddedRaster::cached_scales() const {
  std::vector<float> scales;
  for (const Entry& e : cache_) scales.push_back(e.scale);
  return scales;
}

}  // namespace quillframe
