#pragma once
// The host's side of a control's menu: its entries gathered and its chosen entries performed
// while the editor state is free.

namespace quillframe {

class Instance;

// Gathers the host's entries for a menu the view is waiting for and performs the host entries
// chosen since; true when it did either (the window should tick to show the menu).
bool serve_control_menus(Instance& self);

}  // namespace quillframe
