// "clap.remote-controls": the product's pages for a host's controller, each slot the host id of
// its parameter.

#include <algorithm>
#include <cstring>

#include "clap/extensions.h"
#include "clap/instance.h"
#include "model/param.h"

namespace quillframe {
namespace {

// Text too long for the array is cut to leave room for the terminator; the array reference makes
// sizeof give the full array size, not a pointer's.
void copy_name(char (&out)[CLAP_NAME_SIZE], std::string_view text) {
  const std::size_t n = std::min(text.size(), sizeof out - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::uint32_t page_count(const clap_plugin_t* plugin) noexcept {
  auto* self = Instance::main_side(plugin, "remote_controls.count");
  return self ? static_cast<std::uint32_t>(self->record().remote_pages.size()) : 0;
}

// The caller's page is written only once the pointer and index have passed, so a refused call
// leaves it untouched.
bool page_get(const clap_plugin_t* plugin, std::uint32_t index, clap_abi::RemoteControlsPage* page) noexcept {
  constexpr std::string_view CALL = "remote_controls.get";
  auto* self = Instance::main_side(plugin, CALL);
  if (!self) return false;
  const auto pages = self->record().remote_pages;
  if (!page || index >= pages.size()) {
    self->reporter().refuse(CALL, page ? "no such page" : "null page");
    return false;
  }
  const RemotePage& source = pages[index];
  const auto params = self->record().params;
  *page = {};
  copy_name(page->section_name, source.section);
  copy_name(page->page_name, source.name);
  // Ids follow the table's order from 1, so moving a page within the table changes its id.
  page->page_id = index + 1;
  for (std::size_t slot = 0; slot < REMOTE_SLOTS; ++slot) {
    const std::size_t param = source.params[slot];
    // EMPTY_SLOT is the largest size_t, so it fails this bound like any index past the table and
    // becomes CLAP_INVALID_ID.
    page->param_ids[slot] = param < params.size() ? params[param].id_value() : CLAP_INVALID_ID;
  }
  // The pages come from the product's constant record, not from a loaded preset.
  page->is_for_preset = false;
  return true;
}

constexpr clap_abi::PluginRemoteControls REMOTE_CONTROLS = {page_count, page_get};

}  // namespace

const clap_abi::PluginRemoteControls* remote_controls_extension() { return &REMOTE_CONTROLS; }

}  // namespace quillframe
