// Dragged URI lists to local paths: only plain local file URIs, escapes decoded, bad ones left out.

#include "host/file_uris.h"

#include <gtest/gtest.h>

namespace quillframe {
namespace {

// The scheme is matched without regard to case, and the host may be empty or localhost. An escaped
// slash decodes like other bytes, so a%2fb becomes a/b, but a NUL or a malformed escape refuses
// the whole URI.
TEST(FileUris, TakesLocalFileUrisOnly) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///home/a/Warm%20Pad.preset", "/home/a/Warm Pad.preset"},
      {"file://localhost/tmp/x.preset", "/tmp/x.preset"},
      {"FILE:///tmp/%C3%A9t%C3%A9.preset", "/tmp/\xC3\xA9t\xC3\xA9.preset"},
      {"file:///tmp/a%2fb", "/tmp/a/b"},
      {"file://elsewhere/tmp/x.preset", std::nullopt},
      {"http://localhost/tmp/x.preset", std::nullopt},
      {"file:/tmp/x.preset", std::nullopt},
      {"file://", std::nullopt},
      {"file:///tmp/a%00.preset", std::nullopt},
      {"file:///tmp/a%zz", std::nullopt},
      {"file:///tmp/a%2", std::nullopt},
      {"file:///tmp/a%", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(local_path_of_uri(c.uri), c.path) << c.uri;
}

TEST(FileUris, ReadsAListLineByLineSkippingCommentsAndBadLines) {
  // Six lines, ended by CRLF or a bare LF: a comment, a good URI, a foreign scheme, a NUL escape,
  // an empty line and a second good URI. The two good paths come out in order.
  const std::string list = "# dragged\r\nfile:///a.preset\r\nhttp://x/y\r\nfile:///b%00\r\n\r\nfile:///c.presetbank\n";
  EXPECT_EQ(local_paths_of_uri_list(list), (std::vector<std::string>{"/a.preset", "/c.presetbank"}));
  EXPECT_TRUE(local_paths_of_uri_list(std::string(3, '\0')).empty());
}

}  // namespace
}  // namespace quillframe
