// "clap.context-menu" both ways. The plug-in's own entries for a parameter (Undo, Redo, Reset)
// go into a host's menu through populate and run through perform. The host's entries for a
// parameter go into the control's menu in the editor: a right press asks for them, and they are
// gathered here with the editor state free, as every host call is made, then the view opens the
// menu; an entry the user chooses is performed here too. A host's builder, entries and
// callbacks are outside input: pointers are checked, labels made UTF-8 and cut, and the number
// of entries capped.

#include <string>
#include <vector>

#include "base/utf8.h"
#include "clap/context_menu.h"
#include "clap/extensions.h"
#include "clap/instance.h"
#include "editor/control_menu.h"

namespace quillframe {
namespace {

constexpr std::size_t MOST_ENTRIES = 32;
constexpr std::size_t LONGEST_LABEL = 96;  // bytes
constexpr std::string_view SUBMENU_INDENT = "   ";

std::string label_of(const char* text) {
  return std::string(utf8_cut(utf8_lenient(text ? std::string_view(text) : std::string_view()), LONGEST_LABEL));
}

// Collects what a host's populate adds, flattening submenus into indented rows.
struct Collector {
  std::vector<HostMenuEntry> entries;
  std::size_t depth = 0;
  bool refused = false;  // a malformed item: the host's whole menu is left out

  bool add(clap_abi::MenuItemKind kind, const void* data) {
    if (entries.size() >= MOST_ENTRIES) return false;
    const std::string indent = [&] {
      std::string text;
      for (std::size_t i = 0; i < depth; ++i) text += SUBMENU_INDENT;
      return text;
    }();
    switch (kind) {
      case clap_abi::MENU_ITEM_ENTRY: {
        const auto* entry = static_cast<const clap_abi::MenuEntry*>(data);
        if (!entry) return refuse();
        entries.push_back({indent + label_of(entry->label), entry->is_enabled, entry->action_id});
        return true;
      }
      case clap_abi::MENU_ITEM_CHECK_ENTRY: {
        const auto* entry = static_cast<const clap_abi::MenuCheckEntry*>(data);
        if (!entry) return refuse();
        const std::string mark = entry->is_checked ? "\u2713 " : "";
        entries.push_back({indent + mark + label_of(entry->label), entry->is_enabled, entry->action_id});
        return true;
      }
      case clap_abi::MENU_ITEM_SEPARATOR:
        entries.push_back({"", false, std::nullopt});
        return true;
      case clap_abi::MENU_ITEM_BEGIN_SUBMENU: {
        const auto* submenu = static_cast<const clap_abi::MenuSubmenu*>(data);
        if (!submenu) return refuse();
        entries.push_back({indent + label_of(submenu->label), false, std::nullopt});
        ++depth;
        return true;
      }
      case clap_abi::MENU_ITEM_END_SUBMENU:
        if (depth == 0) return refuse();
        --depth;
        return true;
      case clap_abi::MENU_ITEM_TITLE: {
        const auto* title = static_cast<const clap_abi::MenuTitle*>(data);
        if (!title) return refuse();
        entries.push_back({indent + label_of(title->title), false, std::nullopt});
        return true;
      }
      default:
        return false;
    }
  }
  bool refuse() {
    refused = true;
    return false;
  }
};

clap_abi::MenuBuilder builder_over(Collector& collector) {
  return {&collector,
          [](const clap_abi::MenuBuilder* builder, clap_abi::MenuItemKind kind, const void* data) noexcept {
            if (!builder || !builder->ctx) return false;
            try {
              return static_cast<Collector*>(builder->ctx)->add(kind, data);
            } catch (...) {
              return false;
            }
          },
          [](const clap_abi::MenuBuilder*, clap_abi::MenuItemKind kind) noexcept {
            return kind <= clap_abi::MENU_ITEM_TITLE;
          }};
}

// The parameter a target names, or nothing for the whole plug-in; false for a target that names
// no parameter.
bool param_of(Instance& self, std::string_view call, const clap_abi::MenuTarget* target,
              std::optional<std::uint32_t>& param) {
  param.reset();
  if (!target || target->kind == clap_abi::MENU_TARGET_GLOBAL) return true;
  if (target->kind == clap_abi::MENU_TARGET_PARAM) {
    param = self.shared()->ids.index(target->id);
    if (param) return true;
  }
  self.reporter().misuse(call, "the menu's target is no parameter of this plug-in");
  return false;
}

bool populate(const clap_plugin_t* plugin, const clap_abi::MenuTarget* target,
              const clap_abi::MenuBuilder* builder) noexcept {
  constexpr std::string_view CALL = "context_menu.populate";
  auto* self = Instance::main_side(plugin, CALL);
  if (!self) return false;
  try {
    std::optional<std::uint32_t> param;
    if (!param_of(*self, CALL, target, param)) return false;
    if (!builder || !builder->add_item) {
      self->reporter().misuse(CALL, "null builder");
      return false;
    }
    std::vector<std::pair<std::string, bool>> rows;  // label, enabled; action ids are the commands
    std::vector<MenuCommand> commands;
    {
      auto editor = self->borrow_editor();
      if (!editor) {
        self->reporter().refuse(CALL, "editor state is busy");
        return false;
      }
      const std::optional<std::string> undo = undo_label(**editor);
      const std::optional<std::string> redo = redo_label(**editor);
      rows.emplace_back(undo.value_or("Undo"), undo.has_value());
      commands.push_back(MenuCommand::Undo);
      rows.emplace_back(redo.value_or("Redo"), redo.has_value());
      commands.push_back(MenuCommand::Redo);
      if (param) {
        rows.emplace_back(reset_label(**editor, *param), true);
        commands.push_back(MenuCommand::Reset);
      }
    }
    // The host is called with the editor released.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const clap_abi::MenuEntry entry{rows[i].first.c_str(), rows[i].second, static_cast<clap_id>(commands[i])};
      if (!builder->add_item(builder, clap_abi::MENU_ITEM_ENTRY, &entry)) return false;
    }
    return true;
  } catch (const std::exception& error) {
    self->reporter().refuse(CALL, error.what());
    return false;
  }
}

bool perform(const clap_plugin_t* plugin, const clap_abi::MenuTarget* target, clap_id action) noexcept {
  constexpr std::string_view CALL = "context_menu.perform";
  auto* self = Instance::main_side(plugin, CALL);
  if (!self) return false;
  try {
    std::optional<std::uint32_t> param;
    if (!param_of(*self, CALL, target, param)) return false;
    const bool known = action == static_cast<clap_id>(MenuCommand::Undo) ||
                       action == static_cast<clap_id>(MenuCommand::Redo) ||
                       (param && action == static_cast<clap_id>(MenuCommand::Reset));
    if (!known) {
      self->reporter().misuse(CALL, "no such action " + std::to_string(action));
      return false;
    }
    bool done = false;
    {
      auto editor = self->borrow_editor();
      if (!editor) {
        self->reporter().refuse(CALL, "editor state is busy");
        return false;
      }
      done = run_menu_command(**editor, static_cast<MenuCommand>(action), param.value_or(0));
    }
    self->flush_if_editor_changed();
    return done;
  } catch (const std::exception& error) {
    self->reporter().refuse(CALL, error.what());
    return false;
  }
}

constexpr clap_abi::PluginContextMenu CONTEXT_MENU = {populate, perform};

}  // namespace

const clap_abi::PluginContextMenu* context_menu_extension() { return &CONTEXT_MENU; }

bool serve_control_menus(Instance& self) {
  const clap_abi::HostContextMenu* host = self.services().context_menu;
  std::optional<std::uint32_t> wanted;
  std::vector<HostMenuAction> actions;
  {
    auto editor = self.borrow_editor();
    if (!editor) return false;
    ControlMenus& menus = (*editor)->control_menus();
    if (menus.wanted && !menus.wanted->host) wanted = menus.wanted->param;
    actions = std::exchange(menus.actions, {});
  }
  const auto params = self.record().params;
  for (const HostMenuAction& action : actions) {
    if (!host || action.param >= params.size()) continue;
    const clap_abi::MenuTarget target{clap_abi::MENU_TARGET_PARAM, params[action.param].id_value()};
    if (!host->perform(self.services().host, &target, action.action)) {
      self.reporter().refuse("context_menu", "the host did not perform its menu entry " + std::to_string(action.action));
    }
  }
  if (!wanted) return !actions.empty();

  Collector collector;
  if (host && *wanted < params.size()) {
    const clap_abi::MenuTarget target{clap_abi::MENU_TARGET_PARAM, params[*wanted].id_value()};
    const clap_abi::MenuBuilder builder = builder_over(collector);
    if (!host->populate(self.services().host, &target, &builder) || collector.refused) {
      if (collector.refused) self.reporter().refuse("context_menu", "the host's menu had a malformed entry; left out");
      collector.entries.clear();
    }
  }
  auto editor = self.borrow_editor();
  if (!editor) return false;
  // The request may have been replaced while the host was asked: only the same one is filled.
  ControlMenus& menus = (*editor)->control_menus();
  if (menus.wanted && !menus.wanted->host && menus.wanted->param == *wanted) {
    menus.wanted->host = std::move(collector.entries);
  }
  return true;
}

}  // namespace quillframe
