// Local file URIs to paths, refusing whatever is not plainly one.

#include "host/file_uris.h"

#include "base/decimal.h"

namespace quillframe {
namespace {

// Turns file URIs into local path strings by text work alone, without consulting the disk. A list
// is cut into lines; each line loses its scheme, host and query, and the rest is percent-decoded.
// A refusal at any step is an empty optional, which the list reader skips, so one bad line does
// not cost the others.
constexpr std::string_view SCHEME = "file://";
constexpr std::string_view LOCALHOST = "localhost";

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The path with its escapes decoded; nothing for a cut-short or non-hex escape or a NUL.
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41" passes and
      // gives 4 * 16 + 1 = 65, 'A'.
      if (i + 2 >= text.size()) return std::nullopt;
      const std::optional<int> high = hex_digit(text[i + 1]);
      const std::optional<int> low = hex_digit(text[i + 2]);
      if (!high || !low) return std::nullopt;
      c = static_cast<char>(*high * 16 + *low);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<std::string> local_path_of_uri(std::string_view uri) {
  // The scheme is case-insensitive.
  if (!equal_ignoring_ascii_case(uri.substr(0, SCHEME.size()), SCHEME)) return std::nullopt;
  // The match above proves at least seven characters, so substr cannot throw.
  const std::string_view rest = uri.substr(SCHEME.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != LOCALHOST) return std::nullopt;
  std::string_view path = rest.substr(slash);
  // Cut before decoding, so an escaped "%23" stays in the name as '#' instead of ending it.
  if (const std::size_t end = path.find_first_of("?#"); end != std::string_view::npos) path = path.substr(0, end);
  return percent_decoded(path);
}

std::vector<std::string> local_paths_of_uri_list(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    // Advanced before any `continue`, so each pass shortens the list and the loop ends.
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (std::optional<std::string> path = local_path_of_uri(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace quillframe
