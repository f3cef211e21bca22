/*
 * Draws a drop-down control: the field box first, then the label of the current choice over it.
 * The label is found by turning the normalised value in the control state back into a step index,
 * so the widget keeps no value of its own. Colours are read from the current theme at each draw.
 */
#include "editor/dropdown_field.h"

#include <cstdint>

#include "base/numeric.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/panels/theme.h"
#include "ui/field.h"
#include "ui/text.h"

namespace quillframe {
namespace {

constexpr float TEXT_INSET = 6;
constexpr float CHEVRON_BOX = 16;  // the text stops short of the chevron's square

// The hover colour over the background, by integer blending of the straight bytes.
ThemeColour hot_body(const Theme& theme) {
  const ThemeColour& hover = theme[Theme::HOVER];
  const ThemeColour& back = theme[Theme::BACKGROUND];
  const auto mix = [&](std::uint8_t h, std::uint8_t b) {
    // Adding 127 before dividing by 255 rounds to the nearest byte. With h 200, b 100 and alpha 51
    // the sum is 10200 + 20400 + 127, which gives 120.
    return static_cast<std::uint8_t>((h * hover.a + b * (255 - hover.a) + 127) / 255);
  };
  return {mix(hover.r, back.r), mix(hover.g, back.g), mix(hover.b, back.b), back.a};
}

FieldColours field_colours(const Theme& theme) {
  return {.body = theme[Theme::BACKGROUND].colour(),
          .body_hot = hot_body(theme).colour(),
          .outline = theme[Theme::OUTLINE].colour(),
          .chevron = theme[Theme::TEXT].colour()};
}

}  // namespace

std::span<const std::string_view> choices_of(const ParamSpec& spec) {
  switch (spec.kind) {
    case ParamKind::Continuous: return {};
    case ParamKind::Stepped: return spec.labels;
    case ParamKind::Toggle: return spec.labels.empty() ? std::span(DEFAULT_TOGGLE_LABELS) : spec.labels;
  }
  return {};
}

std::optional<std::size_t> DropDownField::shown_choice(const ControlState& state, std::size_t labels) {
  // No steps is handled apart so that steps - 1 is not taken from zero. With 5 steps last is 4,
  // and a value of 0.6 gives 2.4, which rounds to choice 2.
  const float last = state.steps == 0 ? 0.0f : static_cast<float>(state.steps - 1);
  const auto i = round_to<std::uint32_t>(nan_clamp(state.value, 0.0f, 1.0f) * last);
  if (i >= labels) return std::nullopt;
  return i;
}

void DropDownField::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const Theme& theme = theme::current();
  Field(field_colours(theme)).draw(target, rect, transform, state);
  const std::optional<std::size_t> shown = shown_choice(state, labels_.size());
  if (!shown) return;
  const float baseline = dialog::centred_baseline(*lettering_, rect, TEXT_SIZE);
  // A field at x 10, 100 wide and 20 high, clips its text at 94; one only 12 high has a smaller
  // chevron square and clips at 98.
  const TextClip clip{rect.x, rect.y, rect.x + rect.width - nan_min(rect.height, CHEVRON_BOX), rect.y + rect.height};
  const TextStyle style{&lettering_->face(), theme[Theme::TEXT].colour(), TEXT_SIZE};
  lettering_->text()->draw_clipped(target, labels_[*shown], style, transform, rect.x + TEXT_INSET, baseline, clip);
}

}  // namespace quillframe
