#pragma once
// Whole files as bytes, for state blobs.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace quenbury::render {

quillframe::Result<std::vector<uint8_t>> read_file_bytes(const std::string& path);
quillframe::Status write_file_bytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace quenbury::render
