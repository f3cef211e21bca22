#pragma once
// The host-state blob: magic "QLFM", version 3 (1 and 2 still read), little-endian parameter
// values by host id, the editor zoom and the editor's UI text pairs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/ui_pairs.h"

namespace quillframe {

class ParamIds;

inline constexpr std::uint32_t STATE_VERSION = 3;
inline constexpr std::size_t UI_TEXT_MAX = 65535;

struct DecodeError {
  enum class Kind { BadMagic, Newer, Truncated };
  Kind kind;
  std::uint32_t version = 0;  // the version found, for Newer

  std::string text() const;
  bool operator==(const DecodeError&) const = default;
};

struct DecodedState {
  std::vector<std::pair<std::uint32_t, float>> values;  // (parameter index, value), blob order
  UiPairs ui;
  std::optional<float> zoom;  // snapped to a zoom step; absent below version 2 or when not finite
};

// ids[i] is the host id of parameter i; values supplies at most ids.size() values.
std::vector<std::uint8_t> encode_state(std::span<const std::uint32_t> ids,
                                       std::span<const float> values, const UiPairs& ui,
                                       float zoom);

std::variant<DecodedState, DecodeError> decode_state(std::span<const std::uint8_t> bytes,
                                                     const ParamIds& ids);

std::variant<UiPairs, DecodeError> decode_ui(std::span<const std::uint8_t> bytes,
                                             std::uint64_t offset);

}  // namespace quillframe
