#pragma once
// The names an LV2 host knows a product by, all derived from its record: the plug-in, editor and
// preset URIs, the port layout (stereo audio in and out, then one control input per parameter in
// table order) and the port symbols.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clap/product.h"

namespace quillframe::lv2 {

inline constexpr std::uint32_t IN_LEFT = 0;
inline constexpr std::uint32_t IN_RIGHT = 1;
inline constexpr std::uint32_t OUT_LEFT = 2;
inline constexpr std::uint32_t OUT_RIGHT = 3;
inline constexpr std::uint32_t FIRST_CONTROL = 4;

struct AudioPortName {
  std::string_view symbol;
  std::string_view label;
  bool output;
};
inline constexpr AudioPortName AUDIO_PORTS[] = {
    {"in_l", "In L", false},
    {"in_r", "In R", false},
    {"out_l", "Out L", true},
    {"out_r", "Out R", true},
};

// "urn:quillframe:" and the product id.
std::string plugin_uri(const ProductRecord& record);
std::string ui_uri(const ProductRecord& record);
// The state key of the instance's one blob.
std::string state_key_uri(const ProductRecord& record);
// A factory preset's URI: the plug-in URI, "#preset-", group and name as lower-case words.
std::string preset_uri(const ProductRecord& record, std::string_view group, std::string_view name);
// The plug-in's binary inside the bundle: the slug and ".so".
std::string binary_name(const ProductRecord& record);

// A parameter's port symbol: its name in lower case, runs of other characters as one "_"
// ("Bit Depth" gives "bit_depth"); a leading digit gets a "p" before it.
std::string port_symbol(std::string_view name);

// The parameter index of a control port, or nothing for any other port.
std::optional<std::uint32_t> param_of_port(std::uint32_t port, std::size_t param_count);

}  // namespace quillframe::lv2
