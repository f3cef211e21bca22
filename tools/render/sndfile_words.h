#pragma once
// libsndfile's failures said in the renderer's own words: what is wrong with the file and, where
// it helps, what to do. The texts follow "cannot read \"IN\": " or "cannot write \"OUT\": ".

#include <cstdint>
#include <string>
#include <string_view>

namespace quenbury::render {

// `code` is sf_error() and `text` sf_strerror() of the failed handle (or of none, after a failed
// open).
std::string read_failure_words(int code, std::string_view text);
std::string write_failure_words(int code, std::string_view text, uint32_t sample_rate);

}  // namespace quenbury::render
