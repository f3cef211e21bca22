#pragma once
// The local paths of a dragged `text/uri-list`: `file://` URIs whose host is empty or
// "localhost", percent-escapes decoded. A URI of another scheme or host, a malformed escape or
// an escaped NUL ("%00") is left out, never guessed at.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillframe {

// The path of one URI, or nothing.
std::optional<std::string> local_path_of_uri(std::string_view uri);
// The paths of a list: one URI a line (CRLF or LF), lines starting with '#' are comments.
std::vector<std::string> local_paths_of_uri_list(std::string_view list);

}  // namespace quillframe
