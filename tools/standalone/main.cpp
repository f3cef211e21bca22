// quenbury: Quenbury without a DAW. A JACK client that plays through the built Quenbury.clap,
// driven only through its CLAP ABI as a host would, with the editor in a window of its own.

#include <cstdio>
#include <string_view>
#include <vector>

#include "options.h"
#include "standalone.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto options = quenbury::standalone::parse_options(args);
  if (!options) {
    std::fprintf(stderr, "quenbury: %s\n", options.error().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(quenbury::standalone::usage_text().c_str(), stdout);
    return 0;
  }
  return quenbury::standalone::run(*options);
}
