#pragma once
// The most bytes of host state the plug-in reads; the offline renderer holds --state files to it.

#include <cstdint>

namespace quillframe {

// A blob holds 8 bytes per parameter and UI texts of at most 65535 bytes each. Quenbury's
// largest, with its preset name, comment and place at that length, is 196774 bytes; the cap
// stays well above it, and far below what a stream that never ends would cost.
inline constexpr std::uint64_t STATE_SIZE_CAP = std::uint64_t{1} << 20;
inline constexpr char STATE_SIZE_CAP_TEXT[] = "1 MiB";

}  // namespace quillframe
