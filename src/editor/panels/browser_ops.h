#pragma once
// The preset browser's operations on user presets and folders: the row menus and what their
// items open (rename fields, delete confirmations, the move menu) and the export menu. Each
// callback works on the store through the browser's shared state, says the outcome in its
// status and marks it for a rebuild; only user presets and folders are ever changed.

#include <memory>
#include <optional>
#include <string>

#include "editor/panels/browser_shared.h"
#include "editor/panels/confirm.h"
#include "editor/panels/list.h"
#include "editor/panels/text_field.h"

namespace quillframe {

namespace browser_ops {

// "Rename", "Delete" for a user folder; `chosen` says the folder is the browser's place.
std::unique_ptr<List> folder_menu(const SharedBrowser& shared, std::string folder, Rect row, Point pointer,
                                  Size bounds, bool chosen);
// "Rename", "Move to…", "Delete" for a user preset.
std::unique_ptr<List> preset_menu(const SharedBrowser& shared, Entry entry, Rect row, Point pointer, Size bounds);

// A field over the folder's row; `select_after` makes the browser show the folder under its new name.
std::unique_ptr<TextField> folder_rename(const SharedBrowser& shared, std::string folder, Rect row,
                                         bool select_after);
// The name field over a folder "+ New Folder" just made: folder_rename, and a dismissal before
// naming removes the folder while it is still empty.
std::unique_ptr<TextField> new_folder_name(const SharedBrowser& shared, std::string folder, Rect row);
std::unique_ptr<Confirm> folder_delete(const SharedBrowser& shared, std::string folder, Rect row, Size bounds);
std::unique_ptr<TextField> preset_rename(const SharedBrowser& shared, Entry entry, Rect row);
std::unique_ptr<Confirm> preset_delete(const SharedBrowser& shared, Entry entry, Rect row, Size bounds);
// "Uncategorised" and the folders, less the preset's own place.
std::unique_ptr<List> move_menu(const SharedBrowser& shared, Entry entry, Point pointer, Size bounds);
// "This preset…", "All user presets…", 42 above the footer button.
std::unique_ptr<List> export_menu(const SharedBrowser& shared, Rect button, Size bounds);

// The question a folder delete asks, by how many presets go with it.
std::string folder_delete_question(std::string_view folder, std::size_t presets);

}  // namespace browser_ops

}  // namespace quillframe
