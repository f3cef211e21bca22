#pragma once
// The command line of quenbury-snapshot: parameter settings, the zoom and display scale, a
// script of input played into the editor with a fake clock, and the PNG to write, all parsed
// into plain values before anything is drawn.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "param_setting.h"
#include "ui/geom.h"
#include "ui/input.h"
#include "ui/key.h"

namespace quenbury::snapshot {

using tools::ParamSetting;

// Where a pointer step goes: the centre of the control of that name, or a logical point.
struct Target {
  std::optional<std::string> control;
  quillframe::Point point;
  bool operator==(const Target&) const = default;
};

struct MoveStep {
  Target to;
  bool operator==(const MoveStep&) const = default;
};
struct PressStep {
  Target at;
  quillframe::MouseButton button;
  bool operator==(const PressStep&) const = default;
};
// Releases the pressed button where the pointer is.
struct ReleaseStep {
  bool operator==(const ReleaseStep&) const = default;
};
// Moves the pointer by an offset from where it is, any button still held.
struct DragStep {
  quillframe::Offset by;
  bool operator==(const DragStep&) const = default;
};
struct WheelStep {
  float lines = 0;
  bool operator==(const WheelStep&) const = default;
};
// A key pressed and released, with the modifiers held.
struct KeyStep {
  quillframe::Key key;
  quillframe::Modifiers modifiers{};
  bool operator==(const KeyStep&) const = default;
};
// Each character of the text typed: pressed and released in turn.
struct TypeStep {
  std::string text;
  bool operator==(const TypeStep&) const = default;
};
// The clock moves on, the editor ticking every 8 ms.
struct WaitStep {
  double ms = 0;
  bool operator==(const WaitStep&) const = default;
};

using Step = std::variant<MoveStep, PressStep, ReleaseStep, DragStep, WheelStep, KeyStep, TypeStep, WaitStep>;

// A host's indication on a parameter: "mapped" (a controller is mapped to it) or its automation
// state ("present", "playing", "recording", "overriding").
struct Indication {
  std::string param;
  std::string kind;
  bool operator==(const Indication&) const = default;
};

// What to draw: settings first, then the script in order; a frame of base x zoom x scale pixels.
struct Scene {
  std::optional<std::string> preset;  // a factory preset's GROUP/NAME, loaded before the settings
  std::vector<ParamSetting> settings;
  std::vector<Indication> indications;
  std::vector<Step> script;
  float zoom = 1;
  float scale = 1;
};

struct Options {
  Scene scene;
  std::string output;
  bool help = false;
};

// Parses the arguments after the program name. Failures are one line fit for the user.
quillframe::Result<Options> parse_options(std::span<const std::string_view> args);

std::string usage_text();

}  // namespace quenbury::snapshot
