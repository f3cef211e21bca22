/*
 * Builds the URIs, file name and port symbols from a product record, and maps port numbers back to
 * parameter indices. Presets and symbols share words, which reduces free text to ASCII letters and
 * digits.
 */
#include "lv2/names.h"

namespace quillframe::lv2 {
namespace {

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Lower-case words joined by `joint`.
std::string words(std::string_view text, char joint) {
  std::string out;
  bool gap = false;
  for (const char c : text) {
    if (!is_word_char(c)) {
      // The joint is written only once another word character follows, so none appears at either
      // end: " Lo--Fi! " with '-' gives "lo-fi".
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(joint);
    gap = false;
    out.push_back(lower(c));
  }
  return out;
}

}  // namespace

std::string plugin_uri(const ProductRecord& record) { return "urn:quillframe:" + std::string(record.id); }

std::string ui_uri(const ProductRecord& record) { return plugin_uri(record) + "#editor"; }

std::string state_key_uri(const ProductRecord& record) { return plugin_uri(record) + "#state"; }

std::string preset_uri(const ProductRecord& record, std::string_view group, std::string_view name) {
  // Group "Lo-Fi" and name "Tape 2" end in "#preset-lo-fi-tape-2". Names that differ only in case
  // or punctuation give the same URI.
  return plugin_uri(record) + "#preset-" + words(group, '-') + "-" + words(name, '-');
}

std::string binary_name(const ProductRecord& record) { return std::string(record.slug) + ".so"; }

std::string port_symbol(std::string_view name) {
  std::string symbol = words(name, '_');
  if (symbol.empty() || (symbol[0] >= '0' && symbol[0] <= '9')) symbol.insert(0, "p");
  return symbol;
}

std::optional<std::uint32_t> param_of_port(std::uint32_t port, std::size_t param_count) {
  // The first test keeps the unsigned subtraction from wrapping. With 3 parameters, ports 4 to 6
  // give 0 to 2 and port 7 gives nothing.
  if (port < FIRST_CONTROL || port - FIRST_CONTROL >= param_count) return std::nullopt;
  return port - FIRST_CONTROL;
}

}  // namespace quillframe::lv2
