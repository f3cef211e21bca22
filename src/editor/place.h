#pragma once
// Place: where the current preset lives: a factory group, or a folder of the user's presets
// (no folder: the store's top level).

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quillframe {

struct Place {
  struct Factory {
    std::string group;
    friend bool operator==(const Factory&, const Factory&) = default;
  };
  struct User {
    std::optional<std::string> folder;  // absent: the top level
    friend bool operator==(const User&, const User&) = default;
  };

  std::variant<Factory, User> where;

  static Place factory(std::string group) { return {Factory{std::move(group)}}; }
  static Place user(std::optional<std::string> folder = std::nullopt) { return {User{std::move(folder)}}; }

  friend bool operator==(const Place&, const Place&) = default;
};

}  // namespace quillframe
