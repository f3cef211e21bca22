#pragma once
// Plug-in state blobs in files. Reading takes regular files only, opened without waiting (a FIFO
// with no writer never hangs), and stops at the plug-in's state cap; writing goes through an
// OutputFile, as the audio does.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace quenbury::render {

quillframe::Result<std::vector<uint8_t>> read_state_file(const std::string& path);
quillframe::Status write_state_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace quenbury::render
