#pragma once
// What a host shows of the plug-in's controls on its own surfaces: "clap.remote-controls" (pages
// a controller maps its eight knobs to), "clap.param-indication" (the host's mapping and
// automation state per parameter) and "clap.context-menu" (menu entries the host and the
// plug-in give each other). Declared from the published 1.2.2 ABI; the second id of each is the
// earlier draft's, which hosts of that time still ask for.

#include "clap/clap_api.h"

namespace quillframe::clap_abi {

inline constexpr char EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
inline constexpr char EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";
inline constexpr char EXT_PARAM_INDICATION[] = "clap.param-indication/4";
inline constexpr char EXT_PARAM_INDICATION_COMPAT[] = "clap.param-indication.draft/4";
inline constexpr char EXT_CONTEXT_MENU[] = "clap.context-menu/1";
inline constexpr char EXT_CONTEXT_MENU_COMPAT[] = "clap.context-menu.draft/0";

inline constexpr uint32_t REMOTE_CONTROLS_COUNT = 8;

using AutomationState = uint32_t;
enum : AutomationState {
  AUTOMATION_NONE = 0,
  AUTOMATION_PRESENT = 1,     // the host has automation for it but is not playing it
  AUTOMATION_PLAYING = 2,
  AUTOMATION_RECORDING = 3,
  AUTOMATION_OVERRIDING = 4,  // the user is adjusting it over the automation's playback
};

using MenuTargetKind = uint32_t;
enum : MenuTargetKind {
  MENU_TARGET_GLOBAL = 0,
  MENU_TARGET_PARAM = 1,
};

using MenuItemKind = uint32_t;
enum : MenuItemKind {
  MENU_ITEM_ENTRY = 0,          // data: const MenuEntry*
  MENU_ITEM_CHECK_ENTRY = 1,    // data: const MenuCheckEntry*
  MENU_ITEM_SEPARATOR = 2,      // data: null
  MENU_ITEM_BEGIN_SUBMENU = 3,  // data: const MenuSubmenu*
  MENU_ITEM_END_SUBMENU = 4,    // data: null
  MENU_ITEM_TITLE = 5,          // data: const MenuTitle*
};

extern "C" {
struct Colour {
  uint8_t alpha;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

struct RemoteControlsPage {
  char section_name[CLAP_NAME_SIZE];
  clap_id page_id;
  char page_name[CLAP_NAME_SIZE];
  clap_id param_ids[REMOTE_CONTROLS_COUNT];  // CLAP_INVALID_ID for an empty slot
  bool is_for_preset;
};

struct PluginRemoteControls {
  uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
  bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t page_index, RemoteControlsPage* page);
};

struct HostRemoteControls {
  void(CLAP_ABI* changed)(const clap_host_t* host);
  void(CLAP_ABI* suggest_page)(const clap_host_t* host, clap_id page_id);
};

struct PluginParamIndication {
  // colour, label and description may each be null.
  void(CLAP_ABI* set_mapping)(const clap_plugin_t* plugin, clap_id param_id, bool has_mapping, const Colour* colour,
                              const char* label, const char* description);
  void(CLAP_ABI* set_automation)(const clap_plugin_t* plugin, clap_id param_id, AutomationState state,
                                 const Colour* colour);
};

struct MenuTarget {
  MenuTargetKind kind;
  clap_id id;
};

struct MenuEntry {
  const char* label;
  bool is_enabled;
  clap_id action_id;
};

struct MenuCheckEntry {
  const char* label;
  bool is_enabled;
  bool is_checked;
  clap_id action_id;
};

struct MenuTitle {
  const char* title;
  bool is_enabled;
};

struct MenuSubmenu {
  const char* label;
  bool is_enabled;
};

// Used only on the thread it was given on, for the length of the call it was given to.
struct MenuBuilder {
  void* ctx;
  bool(CLAP_ABI* add_item)(const MenuBuilder* builder, MenuItemKind kind, const void* item_data);
  bool(CLAP_ABI* supports)(const MenuBuilder* builder, MenuItemKind kind);
};

// A null target means the whole plug-in.
struct PluginContextMenu {
  bool(CLAP_ABI* populate)(const clap_plugin_t* plugin, const MenuTarget* target, const MenuBuilder* builder);
  bool(CLAP_ABI* perform)(const clap_plugin_t* plugin, const MenuTarget* target, clap_id action_id);
};

struct HostContextMenu {
  bool(CLAP_ABI* populate)(const clap_host_t* host, const MenuTarget* target, const MenuBuilder* builder);
  bool(CLAP_ABI* perform)(const clap_host_t* host, const MenuTarget* target, clap_id action_id);
  bool(CLAP_ABI* can_popup)(const clap_host_t* host);
  bool(CLAP_ABI* popup)(const clap_host_t* host, const MenuTarget* target, int32_t screen_index, int32_t x, int32_t y);
};
}

}  // namespace quillframe::clap_abi
