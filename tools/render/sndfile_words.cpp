#include "sndfile_words.h"

#include <sndfile.h>

#include <algorithm>
#include <array>

namespace quenbury::render {
namespace {

// libsndfile's error numbers beyond the five its header names; sf_error() gives them, and
// sf_error_number() gives libsndfile's own text for each.
enum SndfileError : int {
  UNIMPLEMENTED_FORMAT = 18,
  INCOMPLETE_INFO = 24,  // the header's rate, channels or length cannot describe a file
  NO_CHANNELS = 32,
  TOO_MANY_CHANNELS = 33,
  BAD_CHANNEL_COUNT = 34,
  UNSEEKABLE = 40,
  VOC_PIPE = 120,
  XI_PIPE = 144,
  HTK_PIPE = 145,
  FLAC_RATE = 159,
  VORBIS_RATE = 164,
  WVE_PIPE = 163,
  OPUS_RATE = 176,
  MPEG_RATE = 183,
};

struct Words {
  int code;
  const char* words;
};

constexpr std::array<Words, 12> READ_WORDS = {{
    {SF_ERR_UNRECOGNISED_FORMAT, "it is not an audio file in a format this tool reads"},
    {SF_ERR_UNSUPPORTED_ENCODING, "its samples are in an encoding this tool cannot read"},
    {UNIMPLEMENTED_FORMAT, "its samples are in an encoding this tool cannot read"},
    {INCOMPLETE_INFO, "its header states an invalid sample rate"},
    {NO_CHANNELS, "its header states no channels"},
    {TOO_MANY_CHANNELS, "its header states more than the 1024 channels a file may have"},
    {BAD_CHANNEL_COUNT, "its header states an invalid number of channels"},
    {UNSEEKABLE, "its format cannot be read from a pipe; give the file itself"},
    {VOC_PIPE, "its format cannot be read from a pipe; give the file itself"},
    {XI_PIPE, "its format cannot be read from a pipe; give the file itself"},
    {HTK_PIPE, "its format cannot be read from a pipe; give the file itself"},
    {WVE_PIPE, "its format cannot be read from a pipe; give the file itself"},
}};

constexpr std::array<int, 4> RATE_LIMITED = {FLAC_RATE, VORBIS_RATE, OPUS_RATE, MPEG_RATE};

// "System error : No space left on device." gives "No space left on device".
std::string system_words(std::string_view text) {
  constexpr std::string_view PREFIX = "System error : ";
  if (text.starts_with(PREFIX)) text.remove_prefix(PREFIX.size());
  if (text.ends_with('.')) text.remove_suffix(1);
  return text.empty() ? "a system error" : std::string(text);
}

// libsndfile's text as a detail, without its "Error : " and final full stop.
std::string detail(std::string_view text) {
  for (std::string_view prefix : {"Error : ", "Error: "}) {
    if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  }
  if (text.ends_with('.')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string read_failure_words(int code, std::string_view text) {
  if (code == SF_ERR_SYSTEM) return system_words(text);
  for (const Words& entry : READ_WORDS) {
    if (entry.code == code) return entry.words;
  }
  return "it is damaged or not a complete audio file (" + detail(text) + ")";
}

std::string write_failure_words(int code, std::string_view text, uint32_t sample_rate) {
  if (code == SF_ERR_SYSTEM) return system_words(text);
  if (std::find(RATE_LIMITED.begin(), RATE_LIMITED.end(), code) != RATE_LIMITED.end()) {
    return "its format cannot hold a sample rate of " + std::to_string(sample_rate) + " Hz (" +
           detail(text) + ")";
  }
  return "the audio could not be written (" + detail(text) + ")";
}

}  // namespace quenbury::render
