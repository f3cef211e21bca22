#include "editor/panels/preset_browser.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "base/numeric.h"
#include "base/overloaded.h"
#include "base/utf8.h"
#include "editor/editor_state.h"
#include "editor/panels/browser_ops.h"
#include "editor/panels/save_as_dialog.h"
#include "editor/panels/confirm.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/panels/theme.h"
#include "editor/preset_io.h"
#include "presets/preset.h"
#include "ui/painter.h"

namespace quillframe {
namespace {

constexpr Size MOST{520, 320};
constexpr float MARGIN = 16;
constexpr float EDGE = 5;
constexpr float LIST_TOP = 27;  // the lists' boxes; their rows start 3 lower
constexpr float BUTTON_H = 20;
constexpr float BUTTON_PAD = 16;
constexpr float BUTTON_GAP = 4;
constexpr float DOTS_W = 22;
constexpr float DOTS_END = 8;
constexpr float GHOST_H = 18;
constexpr float GHOST_PAD = 12;
constexpr Colour DROP_MARK = Colour::from_bytes(226, 38, 46, 255);

constexpr std::string_view label_of(PresetBrowser::Action action) {
  switch (action) {
    case PresetBrowser::Action::Export: return "Export";
    case PresetBrowser::Action::Import: return "Import";
    case PresetBrowser::Action::Share: return "Share";
    case PresetBrowser::Action::Random: return "Random";
    case PresetBrowser::Action::Init: return "Init";
    case PresetBrowser::Action::Save: return "Save";
    case PresetBrowser::Action::SaveAs: return "Save As\u2026";
  }
  return "";
}

float places_width(float w) { return nan_clamp(0.36f * w, 100.0f, 170.0f); }

std::string lower_case(std::string_view text) {
  // Lower case for the letters of ASCII and of Latin-1, which covers the names typed here.
  std::u32string chars;
  for_each_char(text, [&](char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 32;
    chars += c;
  });
  std::string out;
  for (const char32_t c : chars) append_utf8(out, c);
  return out;
}

std::optional<Point> position_of(const RawInput& input) {
  return std::visit(Overloaded{
                        [](const RawPress& e) { return std::optional(e.position); },
                        [](const RawRelease& e) { return std::optional(e.position); },
                        [](const RawMove& e) { return std::optional(e.position); },
                        [](const RawWheel& e) { return std::optional(e.position); },
                        [](const auto&) { return std::optional<Point>(); },
                    },
                    input.kind);
}

// The scroll that puts a row in the middle of a list, held to its range.
float centred_scroll(const List& list, std::size_t row) {
  const ListGeometry g = list.geometry();
  return g.clamp_scroll(static_cast<float>(row) * ListGeometry::ROW - (g.content.height - ListGeometry::ROW) / 2);
}

}  // namespace

Rect browser_rect(Size faceplate) {
  Size size = MOST;
  if (!std::isnan(faceplate.width) && !std::isnan(faceplate.height)) {
    size = {nan_min(MOST.width, faceplate.width - MARGIN), nan_min(MOST.height, faceplate.height - MARGIN)};
  }
  return {round_half_away((faceplate.width - size.width) / 2), round_half_away((faceplate.height - size.height) / 2),
          size.width, size.height};
}

std::unique_ptr<PresetBrowser> browser_for(const EditorState& state) {
  const auto setup = state.preset_setup();
  if (!setup) return nullptr;
  return std::make_unique<PresetBrowser>(browser_rect(state.base_size()), setup->first, setup->second, state);
}

PresetBrowser::PresetBrowser(Rect rect, std::shared_ptr<SharedStore> store, std::span<const FactoryPreset> factory,
                             const EditorState& state)
    : rect_(rect),
      bounds_(state.base_size()),
      shared_(SharedBrowser::make()),
      io_(state.presets().io),
      lettering_(&lettering()),
      search_(search_rect(), "", nullptr) {
  {
    const auto held = use_shared(shared_);
    held->store = std::move(store);
    held->factory = factory;
  }
  search_.set_hint("Search");
  const PresetSession& session = state.presets();
  if (session.place) {
    place_ = *session.place;
  } else {
    const std::vector<Entry> all = use_shared(shared_)->all();
    const auto named = session.name ? std::ranges::find(all, *session.name, &Entry::name) : all.end();
    if (named != all.end()) {
      place_ = named->place;
    } else if (!factory.empty()) {
      place_ = Place::factory(std::string(factory.front().group));
    }
  }
  seen_ = seen_in(state);
  if (io_) {
    actions_ = {Action::Export, Action::Import};
    if (io_->can_share()) actions_.push_back(Action::Share);
  }
  actions_.insert(actions_.end(), {Action::Random, Action::Init, Action::Save, Action::SaveAs});
  layout_footer();
  rebuild_places();
  rebuild_presets(state);
}

PresetBrowser::Seen PresetBrowser::seen_in(const EditorState& state) {
  const PresetSession& s = state.presets();
  return {s.name, s.place, s.flash};
}

// ---- geometry ---------------------------------------------------------------------------

Rect PresetBrowser::search_rect() const { return {rect_.x + EDGE, rect_.y + EDGE, rect_.width - 36, 18}; }
Rect PresetBrowser::close_rect() const { return {rect_.x + rect_.width - 27, rect_.y + 1, 26, 26}; }

Rect PresetBrowser::places_rect() const {
  return {rect_.x + EDGE - 1, rect_.y + LIST_TOP, places_width(rect_.width), rect_.height - 2 - HEADER - FOOTER};
}

Rect PresetBrowser::presets_rect() const {
  const float left = rect_.x + places_width(rect_.width) + 7;
  return {left, rect_.y + LIST_TOP, rect_.x + rect_.width - 3 - left, rect_.height - 2 - HEADER - FOOTER};
}

Rect PresetBrowser::dots_rect(const Rect& row) {
  return {row.x + row.width - DOTS_END - DOTS_W, row.y, DOTS_W, row.height};
}

Rect PresetBrowser::footer_button(std::size_t index) const {
  return index < footer_.size() ? footer_[index] : Rect{};
}

void PresetBrowser::layout_footer() {
  std::vector<float> widths;
  float total = 0;
  for (const Action action : actions_) {
    const float w = lettering_->text()->width(lettering_->face(), label_of(action), dialog::LABEL_SIZE, 1) + BUTTON_PAD;
    widths.push_back(w);
    total += w + BUTTON_GAP;
  }
  const float room = rect_.width - 6;
  const float k = total > room ? room / total : 1;
  float x = rect_.x + rect_.width - 1 - total * k;
  footer_.clear();
  for (const float w : widths) {
    footer_.push_back({round_half_away(x), rect_.y + rect_.height - 25, std::trunc(w * k), BUTTON_H});
    x += (w + BUTTON_GAP) * k;
  }
}

std::optional<Rect> PresetBrowser::opaque() const { return dialog::inside_corners(rect_); }

std::optional<std::string> PresetBrowser::status() const { return use_shared(shared_)->status; }

// ---- columns ----------------------------------------------------------------------------

void PresetBrowser::rebuild_places() {
  rows_ = use_shared(shared_)->place_rows();
  std::vector<std::string> labels;
  std::vector<std::uint8_t> marks;
  std::optional<std::size_t> selected;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    labels.push_back(place_label(rows_[i]));
    marks.push_back(rows_[i].kind == PlaceRow::Kind::Heading ? std::uint8_t{Theme::DIM_TEXT} : std::uint8_t{0});
    if (rows_[i].kind == PlaceRow::Kind::Place && rows_[i].place == place_) selected = i;
  }
  Choice chosen = chosen_place_;
  places_ = std::make_unique<List>(places_rect(), std::move(labels), [chosen](std::size_t row, EditorState&) {
    *chosen = row;
    return Reply::redraw();
  });
  places_->set_marks(std::move(marks));
  if (selected) {
    places_->set_active(selected);
    places_->set_scroll(centred_scroll(*places_, *selected));
  }
}

void PresetBrowser::rebuild_presets(const EditorState& state) {
  const std::vector<Entry> all = use_shared(shared_)->all();
  const std::string query = lower_case(trim_unicode_space(search_.text()));
  applied_search_ = search_.text();
  entries_.clear();
  std::vector<std::string> labels;
  for (const Entry& entry : all) {
    if (query.empty() ? entry.place == place_ : lower_case(entry.name).find(query) != std::string::npos) {
      labels.push_back(entry_label(entry, !query.empty()));
      entries_.push_back(entry);
    }
  }
  Choice chosen = chosen_preset_;
  presets_ = std::make_unique<List>(presets_rect(), std::move(labels), [chosen](std::size_t row, EditorState&) {
    *chosen = row;
    return Reply::redraw();
  });
  const PresetSession& session = state.presets();
  if (session.place && session.name) {
    const auto found = std::ranges::find(entries_, Entry{*session.name, *session.place});
    if (found != entries_.end()) {
      const auto row = static_cast<std::size_t>(found - entries_.begin());
      presets_->set_active(row);
      presets_->set_scroll(centred_scroll(*presets_, row));
    }
  }
  drag_.reset();
  candidate_.reset();
}

void PresetBrowser::set_search(std::string_view text) {
  search_.set_text(text);
  applied_search_ = search_.text();
}

// ---- loading ------------------------------------------------------------------------------

Reply PresetBrowser::load(std::size_t index, EditorState& state) {
  if (index >= entries_.size()) return Reply::none();
  const Entry entry = entries_[index];
  if (const Status loaded = state.load_preset_at(entry.place, entry.name); !loaded) {
    use_shared(shared_)->status = loaded.error();
    return Reply::redraw();
  }
  use_shared(shared_)->status.reset();
  presets_->set_active(index);
  return Reply::redraw();
}

// ---- input ----------------------------------------------------------------------------------

Reply PresetBrowser::input(const RawInput& input, EditorState& state) {
  return std::visit(Overloaded{
                        [&](const RawPress& e) { return press(e, input, state); },
                        [&](const RawRelease&) { return release(input, state); },
                        [&](const RawMove& e) { return move(e, input, state); },
                        [&](const RawWheel&) { return forward(input, state); },
                        [&](const RawKey& e) { return key(e, input, state); },
                        [](const auto&) { return Reply::none(); },
                    },
                    input.kind);
}

Reply PresetBrowser::press(const RawPress& e, const RawInput& input, EditorState& state) {
  const Point p = e.position;
  candidate_.reset();
  if (close_rect().contains(p)) return Reply::close();
  if (search_rect().contains(p)) return search_.input(input, state);
  for (std::size_t i = 0; i < footer_.size(); ++i) {
    if (footer_[i].contains(p)) return run(actions_[i], state);
  }
  Reply menu = row_menu(p);
  if (!std::holds_alternative<Reply::None>(menu.kind)) return menu;
  if (const std::optional<std::size_t> row = presets_->geometry().row_at(p); row && is_user_entry(*row)) {
    candidate_ = DragCandidate{*row, p};
  }
  return forward(input, state);
}

Reply PresetBrowser::row_menu(Point p) {
  if (const std::optional<std::size_t> row = hovered_user_place()) {
    const Rect row_rect = places_->geometry().row_rect(*row);
    if (dots_rect(row_rect).contains(p)) {
      const std::string folder = *rows_[*row].user_folder();
      return Reply::open(browser_ops::folder_menu(shared_, folder, row_rect, p, bounds_, place_ == Place::user(folder)));
    }
  }
  if (const std::optional<std::size_t> row = hovered_user_entry()) {
    const Rect row_rect = presets_->geometry().row_rect(*row);
    if (dots_rect(row_rect).contains(p)) {
      return Reply::open(browser_ops::preset_menu(shared_, entries_[*row], row_rect, p, bounds_));
    }
  }
  return Reply::none();
}

Reply PresetBrowser::release(const RawInput& input, EditorState& state) {
  candidate_.reset();
  if (drag_) return end_drag(std::get<RawRelease>(input.kind).position, state);
  (void)search_.input(input, state);
  return forward(input, state);
}

Reply PresetBrowser::move(const RawMove& e, const RawInput& input, EditorState& state) {
  const Point p = e.position;
  if (candidate_ && !drag_) {
    const float dx = p.x - candidate_->from.x;
    const float dy = p.y - candidate_->from.y;
    if (std::sqrt(dx * dx + dy * dy) > DRAG_START) drag_ = Dragging{candidate_->entry, p};
  }
  if (drag_) {
    std::vector<Rect> damage = drag_rects();
    drag_->at = p;
    for (const Rect& r : drag_rects()) damage.push_back(r);
    return Reply::damage(std::move(damage));
  }

  std::vector<Rect> damage;
  std::optional<std::size_t> hot;
  for (std::size_t i = 0; i < footer_.size(); ++i) {
    if (footer_[i].contains(p)) hot = i;
  }
  if (hot != hot_button_) {
    if (hot_button_) damage.push_back(footer_[*hot_button_]);
    if (hot) damage.push_back(footer_[*hot]);
    hot_button_ = hot;
  }
  const bool close_hot = close_rect().contains(p);
  if (close_hot != close_hot_) {
    damage.push_back(close_rect());
    close_hot_ = close_hot;
  }
  Reply reply = damage.empty() ? Reply::none() : Reply::damage(std::move(damage));
  reply = Reply::combine(std::move(reply), search_.input(input, state));
  return Reply::combine(std::move(reply), forward(input, state));
}

Reply PresetBrowser::key(const RawKey& e, const RawInput& input, EditorState& state) {
  if (!e.pressed) return Reply::none();
  switch (e.key.kind) {
    case Key::Kind::Enter:
    case Key::Kind::ArrowUp:
    case Key::Kind::ArrowDown:
    case Key::Kind::PageUp:
    case Key::Kind::PageDown: {
      Reply reply = presets_->input(input, state);
      if (const std::optional<std::size_t> chosen = std::exchange(*chosen_preset_, std::nullopt)) {
        return Reply::combine(std::move(reply), load(*chosen, state));
      }
      return reply;
    }
    default: break;
  }
  Reply reply = search_.input(input, state);
  if (search_.text() != applied_search_) {
    rebuild_presets(state);
    return Reply::redraw();
  }
  return reply;
}

Reply PresetBrowser::forward(const RawInput& input, EditorState& state) {
  const std::optional<Point> p = position_of(input);
  const bool pointed = std::holds_alternative<RawPress>(input.kind) || std::holds_alternative<RawWheel>(input.kind);
  Reply reply = Reply::none();
  if (!pointed || (p && places_->rect().contains(*p))) reply = Reply::combine(std::move(reply), places_->input(input, state));
  if (!pointed || (p && presets_->rect().contains(*p))) {
    reply = Reply::combine(std::move(reply), presets_->input(input, state));
  }
  return Reply::combine(std::move(reply), after_choice(state));
}

Reply PresetBrowser::after_choice(EditorState& state) {
  if (const std::optional<std::size_t> row = std::exchange(*chosen_place_, std::nullopt); row && *row < rows_.size()) {
    const PlaceRow chosen = rows_[*row];
    switch (chosen.kind) {
      case PlaceRow::Kind::Place:
        place_ = chosen.place;
        set_search("");
        rebuild_places();
        rebuild_presets(state);
        return Reply::redraw();
      case PlaceRow::Kind::NewFolder: return new_folder();
      case PlaceRow::Kind::Heading: return Reply::none();
    }
  }
  if (const std::optional<std::size_t> row = std::exchange(*chosen_preset_, std::nullopt)) return load(*row, state);
  return Reply::none();
}

Reply PresetBrowser::new_folder() {
  Result<std::string> made = fail("");
  {
    const auto held = use_shared(shared_);
    made = held->store->create_folder();
    if (!made) {
      held->say(made.error());
    } else {
      held->say(std::nullopt);
    }
  }
  if (!made) {
    rebuild_places();
    return Reply::redraw();
  }
  place_ = Place::user(*made);
  set_search("");
  rebuild_places();
  const auto row = std::ranges::find_if(rows_, [&](const PlaceRow& r) { return r.kind == PlaceRow::Kind::Place && r.place == place_; });
  if (row == rows_.end()) return Reply::redraw();
  const auto index = static_cast<std::size_t>(row - rows_.begin());
  places_->set_scroll(centred_scroll(*places_, index));
  return Reply::open(browser_ops::folder_rename(shared_, *made, places_->geometry().row_rect(index), true));
}

Reply PresetBrowser::run(Action action, EditorState& state) {
  const auto say = [&](std::optional<std::string> text) { use_shared(shared_)->status = std::move(text); };
  switch (action) {
    case Action::Export: {
      const auto index = static_cast<std::size_t>(std::ranges::find(actions_, action) - actions_.begin());
      return Reply::open(browser_ops::export_menu(shared_, footer_[index], bounds_));
    }
    case Action::Import:
      if (io_) io_->import_file(state);
      return Reply::redraw();
    case Action::Share: {
      if (!io_) return Reply::none();
      const auto [name, text] = state.current_preset_text();
      const std::optional<std::string> error = io_->share(name, text);
      say(error ? *error : std::string("Link copied"));
      return Reply::redraw();
    }
    case Action::Random:
      state.randomise_preset();
      say(std::nullopt);
      return Reply::redraw();
    case Action::Init:
      state.init_preset();
      say(std::nullopt);
      return Reply::redraw();
    case Action::Save: {
      SaveInPlace saved = state.save_preset_in_place();
      if (saved.kind == SaveInPlace::Kind::NoUserPreset) return save_as(state);
      if (saved.kind == SaveInPlace::Kind::Failed) say(std::move(saved.error));
      return Reply::redraw();
    }
    case Action::SaveAs: return save_as(state);
  }
  return Reply::none();
}

Reply PresetBrowser::save_as(EditorState& state) {
  const auto* user = std::get_if<Place::User>(&place_.where);
  std::unique_ptr<SaveAs> dialog = save_as_dialog(state, rect_, user ? user->folder : std::nullopt);
  if (!dialog) return Reply::none();
  return Reply::open(std::move(dialog));
}

// ---- hover and drag -------------------------------------------------------------------------

std::optional<std::size_t> PresetBrowser::hovered_user_place() const {
  const std::optional<std::size_t> row = places_->hovered();
  if (row && *row < rows_.size() && rows_[*row].user_folder()) return row;
  return std::nullopt;
}

bool PresetBrowser::is_user_entry(std::size_t entry) const {
  return entry < entries_.size() && std::holds_alternative<Place::User>(entries_[entry].place.where);
}

std::optional<std::size_t> PresetBrowser::hovered_user_entry() const {
  const std::optional<std::size_t> row = presets_->hovered();
  if (row && is_user_entry(*row)) return row;
  return std::nullopt;
}

std::optional<std::size_t> PresetBrowser::drop_target(Point p) const {
  if (!drag_) return std::nullopt;
  const ListGeometry g = places_->geometry();
  if (!(g.content.x <= p.x && p.x < g.content.x + g.content.width)) return std::nullopt;
  if (!(g.content.y <= p.y && p.y < g.content.y + g.content.height)) return std::nullopt;
  const float row = std::floor((p.y - g.content.y + g.scroll) / ROW);
  if (!(row >= 0) || row >= static_cast<float>(rows_.size())) return std::nullopt;
  const auto index = static_cast<std::size_t>(row);
  if (!rows_[index].is_user_place() || rows_[index].place == entries_[drag_->entry].place) return std::nullopt;
  return index;
}

Rect PresetBrowser::ghost_rect(Point pointer, std::string_view name) const {
  const float width = lettering_->text()->width(lettering_->face(), name, dialog::LABEL_SIZE, 1) + GHOST_PAD;
  const float x = nan_min(pointer.x + 10, rect_.x + rect_.width - 1 - width);
  const float y = nan_clamp(pointer.y - 9, rect_.y + 1, nan_max(rect_.y + rect_.height - 1 - GHOST_H, rect_.y + 1));
  return {x, y, width, GHOST_H};
}

std::vector<Rect> PresetBrowser::drag_rects() const {
  if (!drag_) return {};
  std::vector<Rect> rects;
  if (const std::optional<std::size_t> target = drop_target(drag_->at)) {
    const ListGeometry g = places_->geometry();
    rects.push_back({rect_.x + EDGE, g.row_top(*target), places_width(rect_.width) - 2, ROW});
  }
  rects.push_back(ghost_rect(drag_->at, entries_[drag_->entry].name));
  return rects;
}

Reply PresetBrowser::end_drag(Point p, EditorState& state) {
  const std::optional<std::size_t> target = drop_target(p);
  const Dragging dragged = *std::exchange(drag_, std::nullopt);
  if (!target) return Reply::redraw();
  const Entry entry = entries_[dragged.entry];
  const std::optional<std::string> to = rows_[*target].user_folder();
  {
    const auto held = use_shared(shared_);
    const Status moved =
        held->store->move_to(PresetPath::make(std::get<Place::User>(entry.place.where).folder, entry.name), to);
    if (!moved) {
      held->status = moved.error();
    } else {
      PresetSession& session = state.presets();
      if (session.place == entry.place && session.name == entry.name) session.place = Place::user(to);
      place_ = Place::user(to);
      held->status.reset();
    }
  }
  seen_ = seen_in(state);
  rebuild_places();
  rebuild_presets(state);
  return Reply::redraw();
}

// ---- update -----------------------------------------------------------------------------------

Reply PresetBrowser::update(EditorState& state, float) {
  const Seen now = seen_in(state);
  bool rebuild = false;
  {
    const auto held = use_shared(shared_);
    if (now != seen_) {
      if (now.flash && now.flash != seen_.flash) held->status = now.flash;
      seen_ = now;
      rebuild = true;
    }
    if (std::exchange(held->changed, false)) rebuild = true;
    if (!rebuild) return Reply::none();
    if (held->select) place_ = *std::exchange(held->select, std::nullopt);
  }
  rows_ = use_shared(shared_)->place_rows();
  if (std::ranges::none_of(rows_, [&](const PlaceRow& r) { return r.kind == PlaceRow::Kind::Place && r.place == place_; })) {
    place_ = Place::user();
  }
  rebuild_places();
  rebuild_presets(state);
  return Reply::redraw();
}

// ---- drawing ----------------------------------------------------------------------------------

void PresetBrowser::draw(Pixmap& target, const Transform& transform) {
  const float pixel = one_pixel(transform);
  dialog::fill_rounded(target, rect_, theme::colour(Theme::BACKGROUND), transform);
  dialog::outline_in(target, rect_, theme::colour(Theme::OUTLINE), transform, pixel);

  search_.draw(target, transform);
  if (search_.len() == 0) {
    const Rect field = search_rect();
    dialog::label(*lettering_, target, "Search", field, field.x + TextField::INSET, theme::colour(Theme::DIM_TEXT),
                  transform);
  }
  const Rect close = close_rect();
  theme::draw_close(target, {close.x + 4, close.y + 4, close.width - 8, close.height - 8}, close_hot_, transform);

  places_->draw(target, transform);
  presets_->draw(target, transform);
  const Colour muted = theme::colour(Theme::MUTED);
  if (const std::optional<std::size_t> row = hovered_user_place()) {
    const Rect dots = dots_rect(places_->geometry().row_rect(*row));
    dialog::dots(target, muted, transform, {dots.x + dots.width / 2, dots.y + dots.height / 2});
  }
  if (const std::optional<std::size_t> row = hovered_user_entry()) {
    const Rect dots = dots_rect(presets_->geometry().row_rect(*row));
    dialog::dots(target, muted, transform, {dots.x + dots.width / 2, dots.y + dots.height / 2});
  }

  for (std::size_t i = 0; i < footer_.size(); ++i) {
    dialog::button(*lettering_, target, label_of(actions_[i]), footer_[i], hot_button_ == i, false, transform);
  }
  if (const std::optional<std::string> text = status()) {
    const float right = footer_.empty() ? rect_.x + rect_.width - EDGE : footer_.front().x - 6;
    const Rect band{rect_.x + 8, rect_.y + rect_.height - FOOTER, right - rect_.x - 8, FOOTER};
    dialog::label(*lettering_, target, *text, band, band.x, theme::colour(Theme::TEXT), transform);
  }

  if (drag_) {
    const std::vector<Rect> marks = drag_rects();
    if (marks.size() == 2) dialog::outline_in(target, marks.front(), DROP_MARK, transform, 1);
    const Rect ghost = marks.back();
    dialog::fill_rounded(target, ghost, theme::colour(Theme::BACKGROUND), transform);
    dialog::outline_in(target, ghost, theme::colour(Theme::OUTLINE), transform, pixel);
    dialog::label(*lettering_, target, entries_[drag_->entry].name, ghost, ghost.x + GHOST_PAD / 2,
                  theme::colour(Theme::TEXT), transform);
  }
}

CursorShape PresetBrowser::cursor(Point point) const {
  if (places_->geometry().row_at(point) || presets_->geometry().row_at(point)) return CursorShape::PointingHand;
  return CursorShape::Arrow;
}

}  // namespace quillframe
