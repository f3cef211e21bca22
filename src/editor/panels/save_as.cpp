/*
 * Runs the dialog that asks for a preset's name and folder and hands both to a save callback.
 * Input and poll both end in save, which closes the dialog, passes on the callback's reply or
 * shows its error and stays open. The folder lives in a shared cell: the list opened by
 * folder_list writes it, while draw and save read it. An error makes the dialog taller, and since
 * the buttons and the error's room are worked out from the dialog's rectangle, drawing and hit
 * testing follow the new height.
 */
#include "editor/panels/save_as.h"


#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "base/numeric.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/panels/list.h"
#include "editor/panels/menu_place.h"
#include "editor/panels/theme.h"
#include "presets/names.h"
#include "ui/painter.h"

namespace quillframe {
namespace {

constexpr float LABEL_X = 10;
constexpr float BOX_X = 62;
// The 62 before the box plus a margin of 10 after it.
constexpr float BOX_ROOM = 72;  // the box's width is the dialog's less this
constexpr float BOX_H = 20;
constexpr float NAME_Y = 10;
constexpr float FOLDER_Y = 38;
constexpr float TEXT_INSET = 6;
constexpr float ERROR_GAP = 6;

}  // namespace

// A null folder cell is replaced by a fresh one holding no folder, so the cell can be dereferenced
// everywhere else. The original height is kept apart for set_error to start from.
SaveAs::SaveAs(Rect rect, std::string_view name, std::vector<std::string> folders, FolderCell folder, Size bounds,
               OnSave on_save)
    : rect_(rect),
      base_height_(rect.height),
      name_({rect.x + BOX_X, rect.y + NAME_Y, rect.width - BOX_ROOM, BOX_H}, name, nullptr),
      folders_(std::move(folders)),
      folder_(folder ? std::move(folder) : std::make_shared<std::optional<std::string>>()),
      on_save_(std::move(on_save)),
      bounds_(bounds),
      lettering_(&lettering()) {
  name_.set_hint("Save Preset As");
}

// The most lines an error may take; a longer one ends in "…".
constexpr std::size_t ERROR_LINES = 6;

void SaveAs::set_error(std::string error) {
  const float width = rect_.width - 2 * LABEL_X;
  const std::size_t lines = dialog::wrap(*lettering_, error, width, ERROR_LINES).size();
  // Back to the original height before measuring, so a second error does not grow the dialog on
  // top of the first one's growth.
  rect_.height = base_height_;
  const float room = error_rect().height;
  const float needed = static_cast<float>(lines) * dialog::LINE_H;
  // Growing stops at the faceplate's edge; what still does not fit ends in "…".
  const float most = nan_max(base_height_, bounds_.height - menu_place::EDGE - rect_.y);
  // Grows by whole units: if 42.5 is needed and 20 is there, the dialog gains 23, up to the limit.
  if (needed > room) rect_.height = nan_min(rect_.height + std::ceil(needed - room), most);
  error_ = std::move(error);
}

// The space between the folder box and the Cancel button, less a gap at both ends. It depends on
// the current height of the dialog, so set_error must restore that height before asking for it.
Rect SaveAs::error_rect() const {
  const float top = rect_.y + FOLDER_Y + BOX_H + ERROR_GAP;
  return {rect_.x + LABEL_X, top, rect_.width - 2 * LABEL_X, cancel_button(rect_).y - ERROR_GAP - top};
}

Rect SaveAs::name_rect() const { return name_.rect(); }
Rect SaveAs::folder_rect() const { return {rect_.x + BOX_X, rect_.y + FOLDER_Y, rect_.width - BOX_ROOM, BOX_H}; }

Reply SaveAs::save(EditorState& state) {
  // Without a callback there is nothing to save with, so the dialog just closes.
  if (!on_save_) return Reply::close();
  Result<Reply> saved = on_save_(name_.text(), *folder_, state);
  if (!saved) {
    set_error(saved.error());
    return Reply::redraw();
  }
  return std::move(saved).value();
}

Reply SaveAs::folder_list(EditorState&) {
  // Row 0 is the root, which the cell stores as no folder; folder n of folders_ is therefore row n
  // + 1.
  std::vector<std::string> items{std::string(ROOT_FOLDER_NAME)};
  items.insert(items.end(), folders_.begin(), folders_.end());
  const Rect box = folder_rect();
  const std::size_t shown = std::min(items.size(), MAX_FOLDER_ROWS);
  const float height = menu_place::height_for(shown, bounds_);
  // The folder box spans 38 to 58 below the dialog's top, so the list starts one unit under it. If
  // it would cross the faceplate's lower edge it goes above the box instead, ending one unit over
  // it, but no higher than the edge margin.
  float top = rect_.y + 59;
  if (top + height > bounds_.height - menu_place::EDGE) top = nan_max(rect_.y + 37 - height, menu_place::EDGE);

  // Stays on the root row when the cell is empty or names a folder that is not listed.
  std::size_t chosen = 0;
  if (*folder_) {
    const auto found = std::ranges::find(folders_, **folder_);
    if (found != folders_.end()) chosen = static_cast<std::size_t>(found - folders_.begin()) + 1;
  }
  // The list can outlive this call, so its callback holds its own copy of the names and shares the
  // cell. A choice thus reaches this dialog without a pointer back to it.
  FolderCell cell = folder_;
  std::vector<std::string> folders = folders_;
  auto list = std::make_unique<List>(Rect{box.x, top, box.width, height}, std::move(items),
                                     [cell, folders](std::size_t row, EditorState&) {
                                       *cell = row == 0 ? std::nullopt : std::optional(folders[row - 1]);
                                       return Reply::close();
                                     });
  list->set_active(chosen);
  const float visible = height - menu_place::FRAME;
  // Puts the chosen row in the middle of the view. With five rows visible and row 7 chosen, the
  // scroll is 7 - 2 = 5 rows, showing rows 5 to 9.
  list->set_scroll(static_cast<float>(chosen) * menu_place::ROW - (visible - menu_place::ROW) / 2);
  return Reply::open(std::move(list));
}

void SaveAs::draw(Pixmap& target, const Transform& transform) {
  const float pixel = one_pixel(transform);
  dialog::fill_rounded(target, rect_, theme::colour(Theme::BACKGROUND), transform);
  dialog::outline_in(target, rect_, theme::colour(Theme::OUTLINE), transform, pixel);
  const Colour dim = theme::colour(Theme::DIM_TEXT);
  const Rect name_label{rect_.x + LABEL_X, rect_.y + NAME_Y, BOX_X - LABEL_X, BOX_H};
  const Rect folder_label{rect_.x + LABEL_X, rect_.y + FOLDER_Y, BOX_X - LABEL_X, BOX_H};
  dialog::label(*lettering_, target, "Name", name_label, name_label.x, dim, transform);
  dialog::label(*lettering_, target, "Folder", folder_label, folder_label.x, dim, transform);
  name_.draw(target, transform);

  const Rect box = folder_rect();
  dialog::outline_in(target, box, theme::colour(Theme::OUTLINE), transform, pixel);
  // Keeps the folder name 16 clear of the right edge, where the chevron takes up the stretch from
  // 13 to 7.
  const Rect text_room{box.x, box.y, box.width - 16, box.height};
  dialog::label(*lettering_, target, folder_->value_or(std::string(ROOT_FOLDER_NAME)), text_room,
                box.x + TEXT_INSET, theme::colour(Theme::TEXT), transform);
  const float right = box.x + box.width;
  const float middle = box.y + box.height / 2;
  Path chevron;
  chevron.move_to({right - 13, middle - 1.5f}).line_to({right - 10, middle + 1.5f}).line_to({right - 7, middle - 1.5f});
  Painter(target, transform).stroke(chevron, dim, {1.2f, LineCap::Butt});

  const Rect cancel = cancel_button(rect_);
  if (error_) {
    const Rect room = error_rect();
    // Counts whole lines that fit, but at least one, so some of the error shows even in a room
    // shorter than a line.
    const auto fitting = static_cast<std::size_t>(nan_max(std::floor(room.height / dialog::LINE_H), 1.0f));
    dialog::lines(*lettering_, target, dialog::wrap(*lettering_, *error_, room.width, std::min(fitting, ERROR_LINES)),
                  room, theme::colour(Theme::ERROR), transform);
  }
  dialog::button(*lettering_, target, "Cancel", cancel, is_hot(hot_, DialogButton::Cancel), false, transform);
  dialog::button(*lettering_, target, "Save", action_button(rect_), is_hot(hot_, DialogButton::Action), true,
                 transform);
}

CursorShape SaveAs::cursor(Point point) const {
  if (button_at(rect_, point) || folder_rect().contains(point)) return CursorShape::PointingHand;
  if (name_rect().contains(point)) return name_.cursor(point);
  return CursorShape::Arrow;
}

Reply SaveAs::input(const RawInput& input, EditorState& state) {
  if (const auto* e = std::get_if<RawPress>(&input.kind)) {
    if (name_rect().contains(e->position)) {
      // A native field takes its text through a prompt, whose answer poll picks up later;
      // otherwise the press goes to the field itself.
      if (name_.native()) {
        name_.ask(state);
        return Reply::redraw();
      }
      return name_.input(input, state);
    }
    if (folder_rect().contains(e->position)) return folder_list(state);
    const std::optional<DialogButton> b = button_at(rect_, e->position);
    if (b == DialogButton::Cancel) return Reply::close();
    if (b == DialogButton::Action) return save(state);
    return Reply::redraw();
  }
  if (const auto* e = std::get_if<RawKey>(&input.kind)) {
    // Enter saves on the press only; its release goes to the field like other keys.
    if (e->pressed && e->key.kind == Key::Kind::Enter) return save(state);
    return name_.input(input, state);
  }
  if (std::holds_alternative<RawRelease>(input.kind)) return name_.input(input, state);
  if (const auto* e = std::get_if<RawMove>(&input.kind)) {
    // The field sees every move, wherever the pointer is, and its reply is joined with the rects
    // of buttons whose highlight changed.
    Reply field = name_.input(input, state);
    return Reply::combine(std::move(field), Reply::damage_if_any(hot_.track(dialog_buttons(rect_), e->position)));
  }
  return Reply::none();
}

Reply SaveAs::poll(EditorState& state) {
  // The prompt is asked for once, on the first poll. If ask declines, later polls still look for
  // an answer, since a press on a native field can ask again.
  if (!asked_) {
    asked_ = true;
    if (!name_.ask(state)) return Reply::none();
  }
  PromptAnswer answer = name_.take_answer();
  // Entered text is saved at once, without a press on Save. A cancelled prompt leaves the dialog
  // open with its name unchanged.
  if (auto* text = std::get_if<std::string>(&answer)) {
    name_.set_text(*text);
    return save(state);
  }
  return Reply::none();
}

}  // namespace quillframe
