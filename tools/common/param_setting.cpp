/*
 * Turns one command-line argument into a name and a text; later equals signs stay in the text, so
 * "A=b=c" gives "A" and "b=c".
 */
#include "param_setting.h"

namespace quenbury::tools {

quillframe::Result<ParamSetting> parse_setting(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    return quillframe::fail("--set needs NAME=TEXT, not \"" + std::string(text) + "\"");
  }
  return ParamSetting{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

}  // namespace quenbury::tools
