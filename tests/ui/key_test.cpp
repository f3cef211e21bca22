/*
 * Checks how Key::from_name turns a key name into an optional Key. Each table row becomes one run
 * of a single parameterized test, which compares presence first and then the kind and character.
 * The rows separate three outcomes: no key, a key of a given kind, and a key that carries one
 * decoded character.
 */
#include "ui/key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quillframe;

namespace {

struct NameCase {
  std::string name;
  // nullopt means from_name must give no key, which differs from Key::of(K::Other), a key that is
  // present but not recognized.
  std::optional<Key> expected;
};

class KeyFromName : public testing::TestWithParam<NameCase> {};

TEST_P(KeyFromName, MapsStandardNames) {
  const NameCase& c = GetParam();
  const std::optional<Key> key = Key::from_name(c.name);
  // ASSERT leaves the test on a mismatch, so c.expected is known to hold a value when it is
  // dereferenced below.
  ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.name;
  if (key) {
    EXPECT_EQ(key->kind, c.expected->kind) << c.name;
    EXPECT_EQ(key->character, c.expected->character) << c.name;
  }
}

using K = Key::Kind;

// Matching is case-sensitive: "Enter" is a named key, "enter" is Other. Characters arrive as
// UTF-8, so bytes c3 a9 decode to (0x03 << 6) | 0x29 = 0xE9. The last row passes an explicit
// length of 1, because "\0" alone would build an empty string, and that has to give Other.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFromName,
    testing::Values(NameCase{"Enter", Key::of(K::Enter)}, NameCase{"Escape", Key::of(K::Escape)},
                    NameCase{"Backspace", Key::of(K::Backspace)},
                    NameCase{"Delete", Key::of(K::Delete)}, NameCase{"Tab", Key::of(K::Tab)},
                    NameCase{"ArrowUp", Key::of(K::ArrowUp)},
                    NameCase{"ArrowDown", Key::of(K::ArrowDown)},
                    NameCase{"ArrowLeft", Key::of(K::ArrowLeft)},
                    NameCase{"ArrowRight", Key::of(K::ArrowRight)},
                    NameCase{"Home", Key::of(K::Home)}, NameCase{"End", Key::of(K::End)},
                    NameCase{"PageUp", Key::of(K::PageUp)},
                    NameCase{"PageDown", Key::of(K::PageDown)},
                    // modifier keys produce no key at all
                    NameCase{"Shift", std::nullopt}, NameCase{"Fn", std::nullopt},
                    NameCase{"Alt", std::nullopt}, NameCase{"AltGraph", std::nullopt},
                    NameCase{"CapsLock", std::nullopt}, NameCase{"Control", std::nullopt},
                    NameCase{"Meta", std::nullopt},
                    // single characters of one to four bytes
                    NameCase{"a", Key::of_char(U'a')}, NameCase{"A", Key::of_char(U'A')},
                    NameCase{" ", Key::of_char(U' ')},
                    NameCase{"\xc3\xa9", Key::of_char(U'\u00e9')},          // é
                    NameCase{"\xe2\x82\xac", Key::of_char(U'\u20ac')},      // €
                    NameCase{"\xf0\x9f\x8e\xb9", Key::of_char(U'\U0001F3B9')},  // keyboard emoji
                    // everything else is Other
                    NameCase{"ab", Key::of(K::Other)}, NameCase{"", Key::of(K::Other)},
                    NameCase{"enter", Key::of(K::Other)}, NameCase{"shift", Key::of(K::Other)},
                    NameCase{"F1", Key::of(K::Other)},
                    NameCase{"\xc3\xa9\xc3\xa9", Key::of(K::Other)},  // two characters
                    NameCase{"\xc3", Key::of(K::Other)},              // cut sequence
                    NameCase{"\xed\xa0\x80", Key::of(K::Other)},      // a surrogate
                    NameCase{"\xc0\x80", Key::of(K::Other)},          // overlong NUL
                    NameCase{std::string("\0", 1), Key::of_char(U'\0')}));

}  // namespace
