// The painted pictures: each decodes at its exact size at every density, and shows what the
// editor relies on (knob ridges advancing, lever positions, the lit button, the clear badge corner).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "assets/art.h"
#include "painter/panel_layout.h"
#include "png_image.h"

namespace {

using quenbury::art_test::decode_png;
using quenbury::art_test::PngImage;
using quenbury::art_test::Rgba;
using Bytes = std::span<const unsigned char>;

struct Density {
  double scale;
  const char* name;
  Bytes faceplate;
  const std::array<Bytes, 7>& knob;
  const std::array<Bytes, 2>& button;
  const std::array<Bytes, 2>& toggle2;
  const std::array<Bytes, 3>& toggle3;
};

const std::vector<Density>& densities() {
  static const std::vector<Density> table{
      {1.0, "1x", quenbury::FACEPLATE_1X, quenbury::KNOB_1X, quenbury::BUTTON_1X, quenbury::TOGGLE2_1X,
       quenbury::TOGGLE3_1X},
      {1.5, "1.5x", quenbury::FACEPLATE_1_5X, quenbury::KNOB_1_5X, quenbury::BUTTON_1_5X, quenbury::TOGGLE2_1_5X,
       quenbury::TOGGLE3_1_5X},
      {2.0, "2x", quenbury::FACEPLATE_2X, quenbury::KNOB_2X, quenbury::BUTTON_2X, quenbury::TOGGLE2_2X,
       quenbury::TOGGLE3_2X},
  };
  return table;
}

PngImage decoded(Bytes bytes) {
  PngImage image = decode_png(bytes);
  EXPECT_EQ(image.error, "");
  return image;
}

// Every picture at every density: an 8-bit RGBA, non-interlaced PNG of exactly scale x its size.
TEST(Pictures, DecodeAtTheirExactSizes) {
  for (const Density& d : densities()) {
    struct Expected {
      std::string what;
      Bytes bytes;
      double width, height;
    };
    std::vector<Expected> pictures{{"faceplate", d.faceplate, 1290, 150}};
    for (size_t i = 0; i < d.knob.size(); ++i) pictures.push_back({"knob " + std::to_string(i), d.knob[i], 64, 64});
    for (size_t i = 0; i < 2; ++i) pictures.push_back({"button " + std::to_string(i), d.button[i], 30, 30});
    for (size_t i = 0; i < 2; ++i) pictures.push_back({"toggle2 " + std::to_string(i), d.toggle2[i], 46, 46});
    for (size_t i = 0; i < 3; ++i) pictures.push_back({"toggle3 " + std::to_string(i), d.toggle3[i], 46, 46});

    for (const Expected& picture : pictures) {
      SCOPED_TRACE(picture.what + " at " + d.name);
      const PngImage image = decoded(picture.bytes);
      EXPECT_EQ(image.width, static_cast<unsigned>(std::lround(picture.width * d.scale)));
      EXPECT_EQ(image.height, static_cast<unsigned>(std::lround(picture.height * d.scale)));
      EXPECT_EQ(image.bit_depth, 8);
      EXPECT_EQ(image.colour_type, 6);  // RGBA
      EXPECT_EQ(image.interlaced, 0);
    }
  }
}

TEST(Pictures, FaceplateSizesAreTheEditorsThree) {
  const std::vector<std::pair<unsigned, unsigned>> sizes{{1290, 150}, {1935, 225}, {2580, 300}};
  for (size_t i = 0; i < densities().size(); ++i) {
    const PngImage image = decoded(densities()[i].faceplate);
    EXPECT_EQ(std::make_pair(image.width, image.height), sizes[i]);
  }
}

TEST(Pictures, ThreeWayLeverEndsAreTheTwoWayLeversImages) {
  for (const Density& d : densities()) {
    SCOPED_TRACE(d.name);
    EXPECT_TRUE(std::ranges::equal(d.toggle3[0], d.toggle2[0]));
    EXPECT_TRUE(std::ranges::equal(d.toggle3[2], d.toggle2[1]));
    EXPECT_FALSE(std::ranges::equal(d.toggle3[1], d.toggle2[0]));
    EXPECT_FALSE(std::ranges::equal(d.toggle3[1], d.toggle2[1]));
  }
}

// Brightness around the knob's grip, one sample per quarter degree, clockwise from straight up.
std::vector<double> grip_profile(const PngImage& image, double scale) {
  constexpr double GRIP_RADIUS = 23;  // logical pixels: on the ridged skirt, outside the cap
  std::vector<double> profile;
  const double centre = 32 * scale;
  for (int i = 0; i < 360 * 4; ++i) {
    const double radians = i / 4.0 * std::numbers::pi / 180;
    const auto x = static_cast<unsigned>(centre + GRIP_RADIUS * scale * std::sin(radians));
    const auto y = static_cast<unsigned>(centre - GRIP_RADIUS * scale * std::cos(radians));
    profile.push_back(image.at(x, y).luminance());
  }
  double mean = 0;
  for (double v : profile) mean += v;
  mean /= static_cast<double>(profile.size());
  for (double& v : profile) v -= mean;
  return profile;
}

// The turn (0 to 15 degrees, clockwise) that best lays the first body's ridges over another's.
double ridge_turn(const std::vector<double>& first, const std::vector<double>& other) {
  const int n = static_cast<int>(first.size());
  double best = 0, best_score = -1e300;
  for (int shift = 0; shift < 15 * 4; ++shift) {
    double score = 0;
    for (int i = 0; i < n; ++i) score += first[static_cast<size_t>(i)] * other[static_cast<size_t>((i + shift) % n)];
    if (score > best_score) {
      best_score = score;
      best = shift / 4.0;
    }
  }
  return best;
}

TEST(Pictures, KnobBodiesTurnTheirRidgesClockwiseByTwoAndAHalfDegrees) {
  for (const Density& d : densities()) {
    SCOPED_TRACE(d.name);
    const std::vector<double> first = grip_profile(decoded(d.knob[1]), d.scale);
    for (int layer = 2; layer <= 6; ++layer) {
      const std::vector<double> body = grip_profile(decoded(d.knob[static_cast<size_t>(layer)]), d.scale);
      EXPECT_NEAR(ridge_turn(first, body), (layer - 1) * 2.5, 0.5) << "layer " << layer;
    }
  }
}

// Layer 0 turns with the value: drawn pointing straight up, nothing of it below the centre.
TEST(Pictures, KnobPointerPointsUp) {
  for (const Density& d : densities()) {
    SCOPED_TRACE(d.name);
    const PngImage pointer = decoded(d.knob[0]);
    unsigned above = 0, below = 0;
    for (unsigned y = 0; y < pointer.height; ++y) {
      for (unsigned x = 0; x < pointer.width; ++x) {
        if (pointer.at(x, y).alpha < 128) continue;
        (y < pointer.height / 2 ? above : below) += 1;
      }
    }
    EXPECT_GT(above, 0u);
    EXPECT_EQ(below, 0u);
  }
}

// Opaque, bright chrome beyond the washer, above and below the pivot.
std::pair<unsigned, unsigned> chrome_above_and_below(const PngImage& lever, double scale) {
  const auto reach = static_cast<unsigned>(13.5 * scale);
  const unsigned centre = lever.height / 2;
  unsigned above = 0, below = 0;
  for (unsigned y = 0; y < lever.height; ++y) {
    for (unsigned x = 0; x < lever.width; ++x) {
      const Rgba& p = lever.at(x, y);
      if (p.alpha < 250 || p.luminance() < 110) continue;
      if (y + reach < centre) above += 1;
      if (y > centre + reach) below += 1;
    }
  }
  return {above, below};
}

// Value 0 is the lever thrown down, value 1 (the last layer) thrown up.
TEST(Pictures, LeverLayersGoFromDownToUp) {
  for (const Density& d : densities()) {
    SCOPED_TRACE(d.name);
    const auto [down_above, down_below] = chrome_above_and_below(decoded(d.toggle2[0]), d.scale);
    const auto [up_above, up_below] = chrome_above_and_below(decoded(d.toggle2[1]), d.scale);
    const auto [middle_above, middle_below] = chrome_above_and_below(decoded(d.toggle3[1]), d.scale);
    EXPECT_EQ(down_above, 0u);
    EXPECT_GT(down_below, 0u);
    EXPECT_GT(up_above, 0u);
    EXPECT_EQ(up_below, 0u);
    EXPECT_EQ(middle_above + middle_below, 0u);
  }
}

double mean_luminance(const PngImage& image) {
  double sum = 0;
  for (const Rgba& p : image.pixels) sum += p.luminance() * p.alpha / 255;
  return sum / static_cast<double>(image.pixels.size());
}

TEST(Pictures, ButtonLayerOneIsLit) {
  for (const Density& d : densities()) {
    SCOPED_TRACE(d.name);
    EXPECT_GT(mean_luminance(decoded(d.button[1])), 1.5 * mean_luminance(decoded(d.button[0])));
  }
}

// The editor draws its version badge over x 4..129, y 132..147: the panel there is plain,
// dark brushed metal with nothing printed or mounted on it.
TEST(Pictures, FaceplateLeavesTheBadgeCornerPlain) {
  for (const Density& d : densities()) {
    SCOPED_TRACE(d.name);
    const PngImage faceplate = decoded(d.faceplate);
    double lowest = 255, highest = 0;
    const quenbury::art::Box corner = quenbury::art::BADGE_CORNER;
    for (auto y = static_cast<unsigned>(corner.y * d.scale); y < static_cast<unsigned>(corner.bottom() * d.scale); ++y) {
      for (auto x = static_cast<unsigned>(corner.x * d.scale); x < static_cast<unsigned>(corner.right() * d.scale); ++x) {
        const Rgba& p = faceplate.at(x, y);
        ASSERT_EQ(p.alpha, 255);
        lowest = std::min(lowest, p.luminance());
        highest = std::max(highest, p.luminance());
      }
    }
    EXPECT_LT(highest, 60);
    EXPECT_LT(highest - lowest, 20);
  }
}

// The rest of the panel is not plain: the printed labels stand out from it.
TEST(Pictures, FaceplateCarriesBrightLettering) {
  const PngImage faceplate = decoded(densities()[0].faceplate);
  double brightest = 0;
  for (unsigned y = 38; y < 52; ++y) {
    for (unsigned x = 230; x < 270; ++x) brightest = std::max(brightest, faceplate.at(x, y).luminance());
  }
  EXPECT_GT(brightest, 180);  // "GAIN" above the gain knob
}

}  // namespace
