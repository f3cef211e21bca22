/*
 * Reads the argument list in one pass from left to right and stops at the first argument it cannot
 * use. parse_options deals with the options that take no value and hands the others to take,
 * together with the argument that follows. take checks the text with the small parsers above it
 * and stores the result in the scene or the output name. Input steps go into one script in the
 * order given, while a repeated --preset, --zoom, --scale or --out replaces the earlier value.
 * Names of parameters and controls are not looked up here, but a factory preset's name is.
 */
#include "options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "host/zoom.h"
#include "quenbury/factory_presets.h"

namespace quenbury::snapshot {
namespace {

using quillframe::fail;
using quillframe::Result;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The whole text has to be one number. "2x" fails because parsing ends before the x, and "1e999"
// because it overflows a float. "nan" and "inf" do parse, so isfinite has to turn them away.
std::optional<float> finite_number(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Splits at the first comma, so "12.5,40" gives 12.5 and 40. In "1,2,3" the second part is "2,3",
// which is not a number, and "1," leaves an empty second part; both fail.
std::optional<quillframe::Point> number_pair(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<float> x = finite_number(text.substr(0, comma));
  const std::optional<float> y = finite_number(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return quillframe::Point{*x, *y};
}

// "X,Y" in logical pixels, or a control's name (checked against the layout when the script runs).
Result<Target> parse_target(std::string_view option, std::string_view text) {
  // A name cannot hold a comma, so no text can be read both ways and the order of the two attempts
  // does not matter. A lone "12" counts as a name.
  if (const std::optional<quillframe::Point> point = number_pair(text)) return Target{std::nullopt, *point};
  const bool name = !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!name) return fail(std::string(option) + " needs a control's name or X,Y, not " + quoted(text));
  return Target{std::string(text), {}};
}

// The pointer to member lets one loop in parse_key set whichever flag belongs to the prefix.
struct ModifierName {
  std::string_view prefix;
  bool quillframe::Modifiers::*held;
};
// The plus sign is part of each prefix, so a bare "Shift" is not taken for a modifier and goes on
// to the key lookup.
constexpr std::array<ModifierName, 4> MODIFIER_NAMES = {{{"Shift+", &quillframe::Modifiers::shift},
                                                          {"Alt+", &quillframe::Modifiers::alt},
                                                          {"Ctrl+", &quillframe::Modifiers::ctrl},
                                                          {"Meta+", &quillframe::Modifiers::meta}}};

// "NAME" or modifiers before it, as in "Ctrl+Z" or "Shift+Meta+Tab"; a lone "+" is the key.
Result<KeyStep> parse_key(std::string_view text) {
  KeyStep step;
  std::string_view rest = text;
  // Passes over the table repeat until one strips nothing, which lets modifiers come in any order.
  // For "Ctrl+Shift+z" the first pass removes "Ctrl+", the second "Shift+", and the third finds
  // nothing and ends the loop with "z".
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const ModifierName& name : MODIFIER_NAMES) {
      // The strict comparison keeps at least one character for the key. "Meta++" becomes Meta with
      // "+", while "Ctrl+" alone is left whole.
      if (rest.size() > name.prefix.size() && rest.starts_with(name.prefix)) {
        step.modifiers.*name.held = true;
        rest.remove_prefix(name.prefix.size());
        stripped = true;
      }
    }
  }
  // A key of kind Other is refused just like a name that gives no key.
  const std::optional<quillframe::Key> key = quillframe::Key::from_name(rest);
  if (!key || key->kind == quillframe::Key::Kind::Other) {
    return fail("--key needs a key name (Enter, Escape, ArrowUp, ...) or one character, after any of Shift+, "
                "Alt+, Ctrl+ and Meta+, not " + quoted(text));
  }
  step.key = *key;
  return step;
}

Result<float> parse_zoom(std::string_view text) {
  const std::optional<float> zoom = finite_number(text);
  // Exact comparison of floats works because 0.75, 1, 1.25, 1.5 and 2 have exact binary forms. The
  // message and the usage text list the steps by hand, so they must change along with ZOOM_STEPS.
  if (!zoom || std::ranges::find(quillframe::ZOOM_STEPS, *zoom) == quillframe::ZOOM_STEPS.end()) {
    return fail("--zoom needs one of 0.75, 1, 1.25, 1.5 and 2, not " + quoted(text));
  }
  return *zoom;
}

// Reads the value of one option into the options; the error is the user's line.
quillframe::Status take(std::string_view option, std::string_view value, Options& options) {
  Scene& scene = options.scene;
  // Names the option and quotes the value in its error, so a caller supplies only the words for
  // what was expected.
  const auto number = [&](std::string_view what) -> Result<float> {
    const std::optional<float> n = finite_number(value);
    if (!n) return fail(std::string(option) + " needs " + std::string(what) + ", not " + quoted(value));
    return *n;
  };
  if (option == "--preset") {
    // The lookup serves only to refuse an unknown name early. The scene keeps the text, and
    // load_factory_preset looks it up again.
    if (!quenbury::factory_preset(value)) {
      return fail("--preset needs a factory preset's GROUP/NAME (quenbury-render --presets lists them), not " +
                  quoted(value));
    }
    scene.preset = std::string(value);
  } else if (option == "--set") {
    auto setting = tools::parse_setting(value);
    if (!setting) return fail(setting.error());
    scene.settings.push_back(std::move(*setting));
  } else if (option == "--indicate") {
    // Splitting at the last equals sign leaves any earlier one in the name: "A=B=mapped" marks
    // "A=B" as mapped.
    const std::size_t equals = value.rfind('=');
    constexpr std::string_view KINDS[] = {"mapped", "present", "playing", "recording", "overriding"};
    const std::string_view kind = equals == std::string_view::npos ? "" : value.substr(equals + 1);
    // Text without an equals sign has an empty kind, which is not in the list, so past this check
    // the position is a real one and the name before it is not empty.
    if (equals == 0 || std::ranges::find(KINDS, kind) == std::end(KINDS)) {
      return fail("--indicate needs NAME=mapped, present, playing, recording or overriding, not " + quoted(value));
    }
    scene.indications.push_back({std::string(value.substr(0, equals)), std::string(kind)});
  } else if (option == "--scale") {
    const std::optional<float> scale = finite_number(value);
    if (!scale || !(*scale > 0)) return fail("--scale needs a positive number, not " + quoted(value));
    scene.scale = *scale;
  } else if (option == "--zoom") {
    auto zoom = parse_zoom(value);
    if (!zoom) return fail(zoom.error());
    scene.zoom = *zoom;
  } else if (option == "--out") {
    // An empty name must not get through, since parse_options reads an empty output as --out not
    // given.
    if (value.empty()) return fail("--out needs a file name");
    options.output = std::string(value);
  } else if (option == "--move" || option == "--press" || option == "--press-right") {
    // The option is passed along only so that the error can name whichever of the three was used.
    auto target = parse_target(option, value);
    if (!target) return fail(target.error());
    if (option == "--move") {
      scene.script.emplace_back(MoveStep{*target});
    } else {
      const auto button = option == "--press" ? quillframe::MouseButton::left() : quillframe::MouseButton::right();
      scene.script.emplace_back(PressStep{*target, button});
    }
  } else if (option == "--drag") {
    const std::optional<quillframe::Point> by = number_pair(value);
    if (!by) return fail("--drag needs DX,DY in logical pixels, not " + quoted(value));
    scene.script.emplace_back(DragStep{{by->x, by->y}});
  } else if (option == "--wheel") {
    auto lines = number("a number of lines");
    if (!lines) return fail(lines.error());
    scene.script.emplace_back(WheelStep{*lines});
  } else if (option == "--key") {
    auto key = parse_key(value);
    if (!key) return fail(key.error());
    scene.script.emplace_back(*key);
  } else if (option == "--type") {
    if (value.empty()) return fail("--type needs the text to type");
    scene.script.emplace_back(TypeStep{std::string(value)});
  } else {  // --wait
    // The error from number is dropped in favour of one message, so "-5" and unreadable text are
    // reported alike. Zero is allowed. As the last branch has no test of its own, an option added
    // to VALUED without a branch above would be read as a wait.
    auto ms = number("a time in milliseconds");
    if (!ms || !(*ms >= 0)) return fail("--wait needs a time in milliseconds, not " + quoted(value));
    scene.script.emplace_back(WaitStep{*ms});
  }
  return {};
}

// Options that consume the next argument. Each needs its own handling in take.
constexpr std::string_view VALUED[] = {"--preset", "--set",   "--indicate", "--scale", "--zoom",  "--out",   "--move", "--press",
                                       "--press-right", "--drag", "--wheel", "--key", "--type", "--wait"};

}  // namespace

std::string usage_text() {
  return "usage: quenbury-snapshot [--preset GROUP/NAME] [--set NAME=TEXT]... [--indicate NAME=HOW]... [--zoom Z] [--scale S] [STEP]... --out FILE.png\n"
         "  Draws the editor as a new instance shows it (with the presets of the folder under HOME),\n"
         "  plays the steps into it with a fake clock,\n"
         "  and writes the frame as a PNG of base x zoom x scale pixels.\n"
         "  --preset GROUP/NAME a factory preset loaded first, as a host load (\"Lo-Fi/Mono Crush\")\n"
         "  --set NAME=TEXT     a parameter by name, with a value as typed (\"Gain=6 dB\", \"Auto Gain=On\")\n"
         "  --indicate NAME=HOW the host's mark on a parameter: mapped (a controller is mapped to it), or its\n"
         "                      automation present, playing, recording or overriding; repeat to combine\n"
         "  --zoom Z            the editor's zoom step: 0.75, 1, 1.25, 1.5 or 2 (default 1)\n"
         "  --scale S           the display's physical pixels per point (default 1)\n"
         "  --out FILE          where to write the PNG\n"
         "  Steps, in order, after the settings (TARGET is a control's name, e.g. gain, or X,Y in\n"
         "  faceplate points):\n"
         "  --move TARGET       the pointer moves there\n"
         "  --press TARGET      the left button goes down there (--press-right: the right button)\n"
         "  --release           the button goes up where the pointer is\n"
         "  --drag DX,DY        the pointer moves by DX,DY points, the button still held\n"
         "  --wheel LINES       the wheel turns by LINES (positive: up)\n"
         "  --key NAME          a key is pressed and released: Enter, Escape, ArrowUp, ... or one character,\n"
         "                      after any of Shift+, Alt+, Ctrl+ and Meta+ held (Ctrl+Z)\n"
         "  --type TEXT         each character of TEXT is typed, as into a search or a name field\n"
         "  --wait MS           time passes, the editor ticking every 8 ms\n";
}

Result<Options> parse_options(std::span<const std::string_view> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Returns at once, so --out is not required and later arguments are not looked at. A mistake
    // earlier on the line is still reported instead.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    // Takes no value, so in "--release now" the second word is read as an option and refused.
    if (arg == "--release") {
      options.scene.script.emplace_back(ReleaseStep{});
      continue;
    }
    if (std::ranges::find(VALUED, arg) == std::end(VALUED)) return fail("unknown option " + std::string(arg));
    if (i + 1 == args.size()) return fail(std::string(arg) + " needs a value");
    // The next argument is taken as the value whatever it looks like, which is what lets "--wheel
    // -2" work. The increment also keeps the loop from reading the value as an option.
    if (const quillframe::Status taken = take(arg, args[++i], options); !taken) return fail(taken.error());
  }
  if (options.output.empty()) return fail("--out FILE is required");
  return options;
}

}  // namespace quenbury::snapshot
