/*
 * Turns the argument list into an Options value and checks which files were named. parse_options()
 * walks the arguments once, setting flags directly and passing options with a value to
 * take_value(), while everything else is collected as a file name. Only after the walk does
 * check_files() judge those names, because the mode that decides how many are allowed may come
 * after them. distinct_files() is a separate step on the finished Options and, unlike the parsing,
 * looks at the file system.
 */
#include "options.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>

#include "in_quotes.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::Result;
using quillframe::Status;


using tools::parse_setting;

// from_chars() takes no leading space or plus sign and stops at the first character that is not a
// digit, so the test for `stop` is what refuses "512x". Parsing into 64 bits and checking the
// range first makes the final cast lossless.
Result<uint32_t> parse_block(std::string_view text) {
  uint64_t frames = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, frames);
  if (text.empty() || error != std::errc() || stop != end || frames < 1 || frames > MAX_BLOCK) {
    return fail("--block needs a whole number of frames from 1 to " + std::to_string(MAX_BLOCK) +
                ", not " + in_quotes(text));
  }
  return static_cast<uint32_t>(frames);
}

// The options that take a value, in the forms `--name VALUE` and `--name=VALUE`.
enum class Valued { Plugin, Set, Preset, State, SaveState, Block, Demo };

// Ties the spelling on the command line to the case in take_value(); a new option with a value
// needs an entry in the table and a case there.
struct ValuedOption {
  std::string_view name;
  Valued which;
};

constexpr ValuedOption VALUED_OPTIONS[] = {
    {"--plugin", Valued::Plugin},        {"--set", Valued::Set},          {"--preset", Valued::Preset},
    {"--state", Valued::State},          {"--save-state", Valued::SaveState},
    {"--block", Valued::Block},          {"--demo", Valued::Demo},
};

// Giving an option twice replaces the earlier value, except for --set, whose settings pile up in
// the order given.
Status take_value(Options& options, Valued which, std::string_view value) {
  switch (which) {
    case Valued::Plugin:
      options.plugin_path = std::string(value);
      return {};
    case Valued::Set: {
      auto setting = parse_setting(value);
      if (!setting) return fail(setting.error());
      options.settings.push_back(std::move(*setting));
      return {};
    }
    case Valued::Preset:
      options.preset = std::string(value);
      return {};
    case Valued::State:
      options.state_in = std::string(value);
      return {};
    case Valued::SaveState:
      options.state_out = std::string(value);
      return {};
    case Valued::Block: {
      auto block = parse_block(value);
      if (!block) return fail(block.error());
      options.block = *block;
      return {};
    }
    case Valued::Demo:
      options.mode = Mode::Demo;
      options.output = std::string(value);
      return {};
  }
  return {};
}

// Rendering needs exactly two names, or none if --save-state gives the run something to do. The
// other modes take no names, and help ignores any it finds.
Status check_files(Options& options, const std::vector<std::string_view>& files) {
  if (options.mode == Mode::Help) return {};
  if (options.mode != Mode::Render) {
    if (!files.empty()) return fail("unexpected argument " + in_quotes(files.front()));
    return {};
  }
  // The third name is the first one too many, so it is the one quoted.
  if (files.size() > 2) return fail("unexpected argument " + in_quotes(files[2]));
  if (files.size() == 1) return fail("expected an output file after " + in_quotes(files[0]));
  if (files.empty()) {
    if (options.state_out) return {};
    return fail("expected an input and an output file (see --help)");
  }
  options.input = std::string(files[0]);
  options.output = std::string(files[1]);
  if (options.input.empty() || options.output.empty()) return fail("file names must not be empty");
  return {};
}

}  // namespace

Result<Options> parse_options(std::span<const std::string_view> args) {
  Options options;
  std::vector<std::string_view> files;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" and an empty argument count as file names, and so does everything after "--",
    // which makes names starting with a dash possible.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options.mode = Mode::Help;
      continue;
    }
    if (arg == "--params") {
      // Help that was asked for earlier stays, so `--help --params` prints the usage. Of two
      // listing options the later one wins.
      if (options.mode != Mode::Help) options.mode = Mode::ListParams;
      continue;
    }
    if (arg == "--presets") {
      if (options.mode != Mode::Help) options.mode = Mode::ListPresets;
      continue;
    }
    if (arg == "-v" || arg == "--verbose") {
      options.verbose = true;
      continue;
    }
    const ValuedOption* matched = nullptr;
    // An optional, so that an empty value as in `--block=` differs from no value at all and does
    // not swallow the next argument.
    std::optional<std::string_view> inline_value;
    for (const auto& option : VALUED_OPTIONS) {
      if (arg == option.name) {
        matched = &option;
      } else if (arg.starts_with(option.name) && arg[option.name.size()] == '=') {
        // The index is in range: an argument that starts with the name but is not equal to it is
        // longer. Testing for '=' keeps a longer word from matching a shorter name.
        matched = &option;
        // Cuts at the '=' right after the name only, so `--set=Stereo=Mono` yields "Stereo=Mono".
        inline_value = arg.substr(option.name.size() + 1);
      }
      if (matched) break;
    }
    if (!matched) return fail("unknown option " + in_quotes(arg) + " (see --help)");
    if (!inline_value) {
      if (i + 1 == args.size()) return fail(std::string(matched->name) + " needs a value");
      // Takes the next argument whatever it looks like, even one with a leading dash, and moves
      // past it so that the loop does not read it again.
      inline_value = args[++i];
    }
    if (auto taken = take_value(options, matched->which, *inline_value); !taken) {
      return fail(taken.error());
    }
  }
  if (auto checked = check_files(options, files); !checked) return fail(checked.error());
  return options;
}

std::string usage_text() {
  return "usage: quenbury-render [options] IN OUT\n"
         "Crushes the audio file IN through the Quenbury plug-in into OUT, in IN's format.\n"
         "\n"
         "  --set \"NAME=TEXT\"    set a parameter by its name and a text it accepts,\n"
         "                       e.g. --set \"Bit Depth=6 bits\" --set Stereo=Mono\n"
         "  --preset FILE        take the values of the preset in FILE (after --state,\n"
         "                       before --set)\n"
         "  --preset GROUP/NAME  the same with a factory preset, e.g. --preset \"Lo-Fi/Mono Crush\"\n"
         "  --presets            list the factory presets\n"
         "  --state FILE         load the plug-in state saved in FILE first\n"
         "  --save-state FILE    save the plug-in state, after the settings, into FILE\n"
         "                       (IN and OUT may then be left out)\n"
         "  --block N            frames per process call, 1 to 65536 (default 512)\n"
         "  --plugin PATH        the .clap to load (default: Quenbury.clap next to this tool,\n"
         "                       or the installed one)\n"
         "  --params             list the plug-in's parameters and what they accept\n"
         "  --demo OUT           write a few seconds of a demo sound into OUT (.wav)\n"
         "  -v, --verbose        also show the plug-in's informational log lines\n"
         "  -h, --help           show this text\n";
}

namespace {

// Whether two paths name one file: the same file when both exist, else the same absolute name.
bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  // stat() follows symbolic links, and hard links share an inode, so different names for one
  // existing file are caught.
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  std::error_code error_a;
  std::error_code error_b;
  // For a file yet to be created only the name can be compared: "out.wav" and "./out.wav" come out
  // equal. If a path cannot be resolved, the two count as different.
  const auto canonical_a = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error_a), error_a);
  const auto canonical_b = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error_b), error_b);
  return !error_a && !error_b && canonical_a == canonical_b;
}

}  // namespace

// Compares each pair of named files once and reports the first clash. With IN "a.wav" and OUT
// "./a.wav", the message quotes "./a.wav" as given as both IN and OUT.
quillframe::Status distinct_files(const Options& options) {
  struct Named {
    const char* role;
    const std::string* path;
    bool written;
  };
  std::vector<Named> files;
  // IN and OUT are empty when only the state is saved, and an empty name must not enter the
  // comparison.
  if (!options.input.empty()) files.push_back({"IN", &options.input, false});
  if (!options.output.empty()) files.push_back({"OUT", &options.output, true});
  if (options.state_in) files.push_back({"--state", &*options.state_in, false});
  if (options.state_out) files.push_back({"--save-state", &*options.state_out, true});
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (!files[i].written && !files[j].written) continue;  // reading one file twice is harmless
      if (!same_file(*files[i].path, *files[j].path)) continue;
      return quillframe::fail(in_quotes(*files[j].path) + " is given as both " + files[i].role + " and " +
                              files[j].role + "; give each its own file");
    }
  }
  return {};
}

}  // namespace quenbury::render
