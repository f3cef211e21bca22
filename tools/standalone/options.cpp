/*
 * Turns the argument list into an Options by way of two tables: flags, which each write a fixed
 * bool, and options that carry a value. An argument is tried against the flags first and the
 * valued options second; one that neither table knows ends the parse with an error, as does a
 * missing or empty value. When an option is repeated, the last value stays. Nothing is printed
 * here: the caller shows the error or the usage text.
 */
#include "options.h"

#include "in_quotes.h"

namespace quenbury::standalone {
namespace {

using render::in_quotes;

using quillframe::fail;
using quillframe::Result;


enum class Valued { Preset, Server, Name, Plugin };

struct ValuedOption {
  std::string_view name;
  Valued which;
};

constexpr ValuedOption VALUED_OPTIONS[] = {
    {"--preset", Valued::Preset}, {"--server", Valued::Server}, {"--name", Valued::Name}, {"--plugin", Valued::Plugin}};

struct Flag {
  std::string_view name;
  // The member of Options that the flag writes. Two spellings can share one member, and
  // "--no-editor" can write false where the other flags write true.
  bool Options::*field;
  bool value;
};

constexpr Flag FLAGS[] = {
    {"--connect", &Options::connect, true}, {"--no-editor", &Options::editor, false},
    {"-v", &Options::verbose, true},        {"--verbose", &Options::verbose, true},
    {"-h", &Options::help, true},           {"--help", &Options::help, true},
};

}  // namespace

Result<Options> parse_options(std::span<const std::string_view> args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    bool known = false;
    for (const Flag& flag : FLAGS) {
      if (arg == flag.name) {
        options.*flag.field = flag.value;
        known = true;
      }
    }
    if (known) continue;
    // The value may be attached or separate: "--name=Amp" gives "Amp", the part after the '=',
    // while "--name Amp" leaves `value` unset for the step further down. Asking for '=' right
    // after the name keeps "--names=x" from matching "--name".
    const ValuedOption* matched = nullptr;
    std::optional<std::string_view> value;
    for (const auto& option : VALUED_OPTIONS) {
      if (arg == option.name) {
        matched = &option;
      } else if (arg.starts_with(option.name) && arg.size() > option.name.size() && arg[option.name.size()] == '=') {
        matched = &option;
        value = arg.substr(option.name.size() + 1);
      }
      if (matched) break;
    }
    if (!matched) {
      if (arg.starts_with("-")) return fail("unknown option " + in_quotes(arg) + " (see --help)");
      return fail("unexpected argument " + in_quotes(arg) + " (see --help)");
    }
    if (!value) {
      if (i + 1 == args.size()) return fail(std::string(matched->name) + " needs a value");
      // The next argument is taken whatever it looks like, so "--name -h" names the client "-h".
      // The increment keeps the loop from parsing it a second time.
      value = args[++i];
    }
    // Reached by both forms: "--name=" and "--name" followed by an empty argument.
    if (value->empty()) return fail(std::string(matched->name) + " needs a value that is not empty");
    switch (matched->which) {
      case Valued::Preset: options.preset = std::string(*value); break;
      case Valued::Server: options.server = std::string(*value); break;
      case Valued::Name: options.client_name = std::string(*value); break;
      case Valued::Plugin: options.plugin_path = std::string(*value); break;
    }
  }
  return options;
}

std::string usage_text() {
  return "usage: quenbury [options]\n"
         "Plays audio through the Quenbury plug-in as a JACK client (two inputs, two outputs),\n"
         "with its editor in a window of its own. Its settings are kept between runs in\n"
         "${XDG_STATE_HOME:-~/.local/state}/Quenbury/standalone.state.\n"
         "\n"
         "  --connect            connect to the first physical capture and playback ports\n"
         "  --no-editor          run without a window\n"
         "  --preset FILE        start from the preset in FILE\n"
         "  --preset GROUP/NAME  start from a factory preset, e.g. --preset \"Lo-Fi/Mono Crush\"\n"
         "  --server NAME        use the JACK server NAME (default: the default server)\n"
         "  --name NAME          the JACK client's name (default: Quenbury)\n"
         "  --plugin PATH        the .clap to load (default: the one beside this program\n"
         "                       or the installed one)\n"
         "  -v, --verbose        also show the plug-in's informational log lines\n"
         "  -h, --help           show this text\n"
         "\n"
         "quenbury never starts a JACK server: start one first (qjackctl, or jackd).\n";
}

}  // namespace quenbury::standalone
