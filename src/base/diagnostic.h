#pragma once
// Diagnostic lines on standard error: "{prefix}: {detail}\n", written with one call so lines
// from several instances never interleave.

#include <string_view>

namespace quillframe {

void write_diagnostic(std::string_view prefix, std::string_view detail);

// Stops the program with a fixed message: a broken invariant in constant data.
[[noreturn]] void stop(std::string_view message);

}  // namespace quillframe
