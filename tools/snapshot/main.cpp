// quenbury-snapshot: draws the product's editor as a new window shows it, with parameters set
// from the command line, and writes the frame as a PNG. For looking at the faceplate at any
// scale without a host.

#include <cstdio>
#include <string_view>
#include <vector>

#include "options.h"
#include "snapshot.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int report_failure(const std::string& text, int code) {
  std::fprintf(stderr, "quenbury-snapshot: %s\n", text.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quenbury::snapshot;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto options = parse_options(args);
  if (!options) {
    std::fputs(usage_text().c_str(), stderr);
    return report_failure(options.error(), EXIT_USAGE);
  }
  if (options->help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  const auto frame = render_frame(options->scene);
  if (!frame) return report_failure(frame.error(), EXIT_USAGE);
  if (const auto written = write_png(*frame, options->output); !written) {
    return report_failure(written.error(), EXIT_FAILED);
  }
  std::printf("%s: %d x %d pixels at zoom %g, scale %g\n", options->output.c_str(), frame->width(),
              frame->height(), static_cast<double>(options->scene.zoom), static_cast<double>(options->scene.scale));
  return 0;
}
