#pragma once
// ControlMenus: a control's own menu on its way. A right press on a control asks for it; when
// the host has entries of its own for the control's parameter, the plug-in shell fills them in
// with the editor state free (the host is never called while the editor is in use), and the
// view opens the menu on its next tick; without them the view opens it at once. Host entries the
// user chooses wait here, likewise, for the shell to perform.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "ui/geom.h"

namespace quillframe {

struct HostMenuEntry {
  std::string label;
  bool enabled = false;
  std::optional<std::uint32_t> action;  // none: a title, a separator or a submenu's heading
  friend bool operator==(const HostMenuEntry&, const HostMenuEntry&) = default;
};

struct HostMenuAction {
  std::uint32_t param;
  std::uint32_t action;
  friend bool operator==(const HostMenuAction&, const HostMenuAction&) = default;
};

struct WantedMenu {
  ControlId control;
  std::uint32_t param;
  Point at;                                           // where the right press was
  std::optional<std::vector<HostMenuEntry>> host;    // filled in by the shell, when the host offers entries
};

struct ControlMenus {
  bool host_offers = false;  // the host gives entries of its own for a parameter
  std::optional<WantedMenu> wanted;
  std::vector<HostMenuAction> actions;  // chosen host entries, oldest first

  // The wanted menu when it is complete, taken.
  std::optional<WantedMenu> take_ready() {
    if (!wanted || !wanted->host) return std::nullopt;
    return std::exchange(wanted, std::nullopt);
  }
};

}  // namespace quillframe
