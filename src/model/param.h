#pragma once
// ParamSpec: the static description of one parameter (name, unit, kind, range, default, taper,
// display map, decimals, host id), read like a data sheet, with the pure conversions between
// plain values, 0..1 knob positions and display text.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillframe {

enum class ParamKind : std::uint8_t {
  Continuous,  // any value in [min, max]
  Stepped,     // one step per label; min 0, max the last step
  Toggle,      // two positions, 0 and 1, with a pair of labels
};

enum class TaperKind : std::uint8_t {
  Linear,
  Bipolar,        // linear; the knob's value arc starts at the middle
  Skew,           // two logarithmic halves meeting at the centre, or an exponential curve
  SymmetricSkew,  // an exponential curve mirrored around zero
};

// How plain values map to knob positions. The centre is the value at half travel of a skew
// (at three-quarter travel for a symmetric skew); linear tapers ignore it.
struct Taper {
  TaperKind kind = TaperKind::Linear;
  float centre = 0;

  static constexpr Taper linear() { return {TaperKind::Linear, 0}; }
  static constexpr Taper bipolar() { return {TaperKind::Bipolar, 0}; }
  static constexpr Taper skew(float centre) { return {TaperKind::Skew, centre}; }
  static constexpr Taper symmetric_skew(float centre) { return {TaperKind::SymmetricSkew, centre}; }
};

// A pure map between the stored value and the value shown to the user (for example a knob
// position shown as an exponent). Used only when formatting and parsing text.
using DisplayFn = float (*)(float);

// The labels of a toggle built without its own pair.
inline constexpr std::array<std::string_view, 2> DEFAULT_TOGGLE_LABELS = {"Off", "On"};

// The host id of a record whose id was never set.
inline constexpr std::uint32_t NO_PARAM_ID = 0xFFFF'FFFFu;

// A literal type: tables of ParamSpec are constexpr. Build a record with one of the three
// constructors (`continuous`, `stepped`, `toggle`) and chain the setters for the rest:
//
//   ParamSpec::continuous("Gain", 0, 20, 0).with_unit("dB").with_decimals(1).id(1)
//
// Every field is public and read directly:
//   name          display name, also the host's parameter name
//   unit          appended to formatted numbers after a space; may be empty
//   kind          Continuous, Stepped or Toggle
//   labels        one label per step (Stepped), the pair of positions (Toggle), empty (Continuous)
//   min, max      plain range; 0 and the last step for discrete kinds
//   default_value plain default value
//   taper         how plain values map to knob positions
//   to_display,   the display map, both null when the parameter has none
//   from_display
//   decimals      digits after the point when the value is printed as a number
//   automatable   true: the host may automate it; false: the host is told it is hidden
// and through accessors: id_value() (the host id, NO_PARAM_ID when unset), is_discrete(),
// label_count(), has_display_map().
//
// normalize, denormalize, clamp, format and parse are pure and safe on any thread. A record
// whose min exceeds max, or with a NaN bound, stops the program when first used.
struct ParamSpec {
  std::string_view name;
  std::string_view unit;
  ParamKind kind = ParamKind::Continuous;
  std::span<const std::string_view> labels;
  float min = 0;
  float max = 1;
  float default_value = 0;
  Taper taper = Taper::linear();
  DisplayFn to_display = nullptr;
  DisplayFn from_display = nullptr;
  std::uint8_t decimals = 0;
  bool automatable = true;

  // A continuous parameter on [min, max].
  static constexpr ParamSpec continuous(std::string_view name, float min, float max,
                                        float default_value) {
    ParamSpec spec;
    spec.name = name;
    spec.min = min;
    spec.max = max;
    spec.default_value = default_value;
    return spec;
  }

  // One step per label: values 0 .. label count − 1; the default is a step index.
  static constexpr ParamSpec stepped(std::string_view name,
                                     std::span<const std::string_view> labels,
                                     float default_value) {
    ParamSpec spec;
    spec.name = name;
    spec.kind = ParamKind::Stepped;
    spec.labels = labels;
    spec.min = 0;
    spec.max = labels.empty() ? 0.0f : static_cast<float>(labels.size() - 1);
    spec.default_value = default_value;
    return spec;
  }

  // Two positions, 0 and 1, shown with the given labels ("Off" and "On" unless given).
  static constexpr ParamSpec toggle(
      std::string_view name, float default_value,
      std::span<const std::string_view, 2> labels = DEFAULT_TOGGLE_LABELS) {
    ParamSpec spec;
    spec.name = name;
    spec.kind = ParamKind::Toggle;
    spec.labels = labels;
    spec.min = 0;
    spec.max = 1;
    spec.default_value = default_value;
    return spec;
  }

  constexpr ParamSpec with_unit(std::string_view text) const {
    ParamSpec spec = *this;
    spec.unit = text;
    return spec;
  }
  constexpr ParamSpec with_taper(Taper value) const {
    ParamSpec spec = *this;
    spec.taper = value;
    return spec;
  }
  constexpr ParamSpec with_display(DisplayFn to, DisplayFn from) const {
    ParamSpec spec = *this;
    spec.to_display = to;
    spec.from_display = from;
    return spec;
  }
  constexpr ParamSpec with_decimals(std::uint8_t digits) const {
    ParamSpec spec = *this;
    spec.decimals = digits;
    return spec;
  }
  constexpr ParamSpec with_automatable(bool value) const {
    ParamSpec spec = *this;
    spec.automatable = value;
    return spec;
  }
  constexpr ParamSpec id(std::uint32_t host_id) const {
    ParamSpec spec = *this;
    spec.id_ = host_id;
    return spec;
  }

  constexpr std::uint32_t id_value() const { return id_; }
  constexpr bool is_discrete() const { return kind != ParamKind::Continuous; }
  constexpr std::size_t label_count() const { return labels.size(); }
  constexpr bool has_display_map() const { return to_display != nullptr && from_display != nullptr; }
  // The range is usable: min ≤ max and neither bound is NaN.
  constexpr bool has_valid_range() const { return min <= max; }

  // Plain value to a 0..1 position (0 when the range is empty).
  float normalize(float value) const;
  // 0..1 position to the plain value, clamped and rounded for discrete kinds.
  float denormalize(float position) const;
  // Clamped into [min, max] (NaN gives min); discrete kinds rounded, halves away from zero.
  float clamp(float value) const;
  // Display text: a label for discrete kinds, otherwise the number with `decimals` digits and
  // the unit. Never fails; NaN is shown as the clamped value.
  std::string format(float value) const;
  // The plain value a typed text denotes (a label or a number, optionally followed by a unit),
  // clamped into range; nothing when the text denotes no value.
  std::optional<float> parse(std::string_view text) const;

 private:
  std::uint32_t id_ = NO_PARAM_ID;
};

}  // namespace quillframe
