// quenbury-render: crushes audio files offline through the built Quenbury.clap, driving it
// only through the CLAP ABI, as a host would.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "audio_file.h"
#include "demo_sound.h"
#include "in_quotes.h"
#include "options.h"
#include "param_settings.h"
#include "plugin_library.h"
#include "plugin_session.h"
#include "preset_values.h"
#include "render_file.h"
#include "render_host.h"
#include "signal_cleanup.h"
#include "state_file.h"
#include "summary.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::Status;

constexpr int EXIT_FAILED = 1;
// For a command line that is refused, which includes settings that do not resolve against the
// plug-in's parameters; other failures give EXIT_FAILED.
constexpr int EXIT_USAGE = 2;


// Hands the code back so that a caller can report and leave in one return statement.
int report_failure(const std::string& text, int code = EXIT_FAILED) {
  std::fprintf(stderr, "quenbury-render: %s\n", text.c_str());
  return code;
}

// The line on stdout is printed only after finish() has succeeded, and its figures come from the
// samples in memory, not from the written file.
Status write_demo(const std::string& path) {
  const std::vector<float> samples = synthesize_demo();
  auto writer = AudioWriter::create(path, wav_24(DEMO_SAMPLE_RATE, DEMO_CHANNELS));
  if (!writer) return fail(writer.error());
  if (auto written = writer->write(samples); !written) return written;
  if (auto finished = writer->finish(); !finished) return finished;
  RenderStats stats(DEMO_CHANNELS, DEMO_SAMPLE_RATE);
  stats.add_output(samples);
  const RenderFacts facts = stats.facts();
  std::printf("demo sound: %llu frames, %u channels at %u Hz, peak %s (%s)\n",
              static_cast<unsigned long long>(facts.frames), facts.channels, facts.sample_rate,
              format_peak(facts.peak_out).c_str(), format_dbfs(facts.peak_out).c_str());
  return {};
}

void print_params(std::span<const ParamInfo> params, PluginSession& session) {
  for (const auto& param : params) {
    const auto current = session.value(param.id);
    // A parameter without a current value, or whose value has no text, still gets its line, with
    // "?" in place of the text.
    const auto text = current ? session.value_to_text(param.id, *current) : std::nullopt;
    std::printf("%s (id %u): %s; %s\n", param.name.c_str(), param.id,
                text ? text->c_str() : "?", describe_accepted(param, session).c_str());
  }
}

// Whether OUT is this program's standard output, which then carries the audio and nothing else.
bool is_standard_output(const std::string& path) {
  // Device and inode together identify a file, so a link to it matches as well. If either call
  // fails, for instance because OUT does not exist, the answer is false.
  struct stat out {};
  struct stat target {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &target) == 0 &&
         out.st_dev == target.st_dev && out.st_ino == target.st_ino;
}

// Serves both Mode::Render and Mode::ListParams. Values are laid over each other in a fixed order,
// first the state, then the preset, then the settings, so a later source wins where two set the
// same parameter. Failures return at once and leave the clean-up to the destructors of the locals.
int render(const Options& options) {
  if (auto distinct = distinct_files(options); !distinct) return report_failure(distinct.error(), EXIT_USAGE);
  // Stays empty when no input was given, which means a listing or a run that only saves the state.
  // A bad input is reported before the plug-in is loaded.
  std::optional<AudioReader> reader;
  if (!options.input.empty()) {
    auto opened = AudioReader::open(options.input);
    if (!opened) return report_failure(opened.error());
    reader.emplace(std::move(*opened));
  }

  // Host, library and session are declared in this order so that they are destroyed in reverse:
  // the session goes first, while the library and the host it was created with still exist.
  RenderHost host(options.verbose);
  auto library = PluginLibrary::open(options.plugin_path.value_or(default_plugin_path()));
  if (!library) return report_failure(library.error());
  auto session = PluginSession::create(**library, host);
  if (!session) return report_failure(session.error());
  auto params = (*session)->params();
  if (!params) return report_failure(params.error());
  // Listing comes before the state, preset and settings are applied, so it shows the values of a
  // fresh session even if those options were given.
  if (options.mode == Mode::ListParams) {
    print_params(*params, **session);
    return 0;
  }

  if (options.state_in) {
    auto blob = read_state_file(*options.state_in);
    if (!blob) return report_failure(blob.error());
    if (auto loaded = (*session)->load_state(*blob); !loaded) {
      return report_failure("cannot load the state in " + in_quotes(*options.state_in) + ": " +
                            loaded.error());
    }
  }
  if (options.preset) {
    auto text = preset_text(*options.preset);
    if (!text) return report_failure(text.error());
    const auto& descriptor = (*library)->descriptor();
    // The descriptor's strings may be null, and building a std::string from a null pointer is
    // undefined, so an empty text stands in.
    const quillframe::AppVersion app{descriptor.name ? descriptor.name : "", descriptor.version ? descriptor.version : ""};
    auto preset = preset_values(*text, *params, app);
    if (!preset) return report_failure(in_quotes(*options.preset) + ": " + preset.error());
    if (auto set = (*session)->set_values(*preset); !set) return report_failure(set.error());
  }
  // Resolved only once the state and preset are in the session, and set last so that --set
  // overrides both.
  auto values = resolve_settings(options.settings, *params, **session);
  if (!values) return report_failure(values.error(), EXIT_USAGE);
  if (auto set = (*session)->set_values(*values); !set) return report_failure(set.error());

  // Created only after the values have been accepted, so a setting that is refused ends the run
  // before OUT is touched.
  std::optional<AudioWriter> writer;
  if (reader) {
    auto created = AudioWriter::create(options.output, reader->format());
    if (!created) return report_failure(created.error());
    writer.emplace(std::move(*created));
  }
  // Saved before render_file() runs, so the blob holds the settings as given and nothing that
  // processing might change. Coming after AudioWriter::create(), it is also not written when OUT
  // cannot be created.
  if (options.state_out) {
    auto blob = (*session)->save_state();
    if (!blob) return report_failure(blob.error());
    if (auto saved = write_state_file(*options.state_out, *blob); !saved) {
      return report_failure(saved.error());
    }
  }
  if (!reader) return 0;

  const RenderSettings settings{options.block, ::isatty(STDERR_FILENO) == 1};
  auto facts = render_file(*reader, *writer, **session, host, settings);
  if (!facts) return report_failure(facts.error());
  // Decided before finish(), because the answer depends on which file the path names at that
  // moment.
  const bool summary_to_stderr = is_standard_output(options.output);
  if (auto finished = writer->finish(); !finished) return report_failure(finished.error());
  std::fprintf(summary_to_stderr ? stderr : stdout, "%s\n", format_summary(*facts).c_str());
  // A shortened input is still rendered and finished, so this is only a notice on stderr and the
  // exit code stays 0.
  if (const uint64_t missing = reader->missing_frames(); missing > 0) {
    std::fprintf(stderr, "quenbury-render: %s is cut short: %llu frames its header states are missing; the %llu there were rendered\n",
                 in_quotes(options.input).c_str(), static_cast<unsigned long long>(missing),
                 static_cast<unsigned long long>(reader->frames()));
  }
  return 0;
}

// The help text, the demo and the preset list are done without loading the plug-in; the parameter
// list and the rendering both go through render().
int run(const std::vector<std::string_view>& args) {
  auto options = parse_options(args);
  if (!options) return report_failure(options.error(), EXIT_USAGE);
  switch (options->mode) {
    case Mode::Help:
      std::fputs(usage_text().c_str(), stdout);
      return 0;
    case Mode::Demo:
      if (auto written = write_demo(options->output); !written) {
        return report_failure(written.error());
      }
      return 0;
    case Mode::ListPresets:
      std::fputs(factory_list().c_str(), stdout);
      return 0;
    case Mode::ListParams:
    case Mode::Render:
      return render(*options);
  }
  // Each mode returns inside the switch, so this is reached only by a value outside the enum.
  return EXIT_FAILED;
}

}  // namespace
}  // namespace quenbury::render

int main(int argc, char** argv) {
  // A reader that goes away is a failed write with a message, not a silent end.
  ::signal(SIGPIPE, SIG_IGN);
  quenbury::render::install_signal_cleanup();
  // The views point into argv, which lives as long as the process, so no argument is copied here.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return quenbury::render::run(args);
}
