/*
 * Edits one line of text held as code points, so caret and anchor are plain indices, and converts
 * to UTF-8 for measuring, drawing and committing. Key and mouse input move the caret or change the
 * text, and the scroll offset then follows the caret. Polling takes a second path when a prompt
 * service exists: it opens a prompt, waits for its answer, stores it as the text and commits it.
 * Both paths end in the same commit callback.
 */
#include "editor/panels/text_field.h"

#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "base/numeric.h"
#include "base/utf8.h"
#include "editor/clipboard.h"
#include "editor/editor_state.h"
#include "editor/panels/theme.h"
#include "editor/text_prompt.h"
#include "ui/painter.h"

namespace quillframe {
namespace {

constexpr float CORNER = 3;
constexpr float CLIP_INSET = 5;  // the text and the caret stay this far inside the box

// Covers the codes below 32 and the range from delete (127) to 159.
bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

std::u32string decode(std::string_view text) {
  std::u32string chars;
  for_each_char(text, [&](char32_t c) { chars += c; });
  return chars;
}

std::string encode(std::u32string_view chars) {
  std::string out;
  for (const char32_t c : chars) append_utf8(out, c);
  return out;
}

// Accepts both cases, since Shift or Caps Lock can turn a shortcut's letter into its capital.
bool is_letter(char32_t c, char lower) {
  return c == static_cast<char32_t>(lower) || c == static_cast<char32_t>(lower - 'a' + 'A');
}

}  // namespace

TextField::TextField(Rect rect, std::string_view initial, Commit on_commit)
    : rect_(rect), chars_(decode(initial)), on_commit_(std::move(on_commit)), lettering_(&lettering()) {
  // The selection is whatever lies between anchor and caret, so these two ends select the whole
  // text.
  caret_ = chars_.size();
  anchor_ = 0;
}

std::string TextField::text() const { return encode(chars_); }

// Measures the whole prefix at the scale last drawn, so results change when draw meets a new
// scale.
float TextField::x_of(std::size_t i) const {
  const std::string prefix = encode(std::u32string_view(chars_).substr(0, std::min(i, chars_.size())));
  return lettering_->text()->width(lettering_->face(), prefix, TEXT_SIZE, scale_);
}

void TextField::set_text(std::string_view text) {
  chars_ = decode(text);
  if (chars_.size() > MAX_CHARS) chars_.resize(MAX_CHARS);
  caret_ = chars_.size();
  anchor_ = 0;
  scroll_ = 0;
}

TextField::Selection TextField::selection() const {
  return {std::min(caret_, anchor_), std::max(caret_, anchor_)};
}

// Both ends move to the start of the gap, so neither is left pointing past the shortened text.
void TextField::erase(std::size_t start, std::size_t end) {
  chars_.erase(start, end - start);
  caret_ = anchor_ = start;
}

bool TextField::delete_selection() {
  const Selection s = selection();
  if (s.start == s.end) return false;
  erase(s.start, s.end);
  return true;
}

void TextField::insert(char32_t c) {
  if (is_control(c)) return;
  // The limit is tested only without a selection, because replacing one makes room: with 64
  // characters and 3 selected, typing leaves 62.
  if (caret_ == anchor_ && chars_.size() >= MAX_CHARS) return;
  delete_selection();
  chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(caret_), c);
  caret_ = anchor_ = caret_ + 1;
}

void TextField::paste(std::string_view text) {
  delete_selection();
  // The selection is already gone here, so its room counts: 60 remaining characters accept 4 more.
  // An inner line break becomes a space instead of being dropped by insert, which keeps the words
  // apart.
  for_each_char(trim_unicode_space(text), [&](char32_t c) {
    if (chars_.size() >= MAX_CHARS) return;
    insert(is_control(c) ? U' ' : c);
  });
  keep_caret_visible();
}

void TextField::keep_caret_visible() {
  const float inner = rect_.width - 2 * INSET;
  const float cx = x_of(caret_);
  // Scrolls only as far as needed. In a box 100 wide the inner width is 88, so a caret at 120
  // moves the scroll from 0 to 32.
  if (scroll_ > cx) {
    scroll_ = cx;
  } else if (cx > scroll_ + inner) {
    scroll_ = cx - inner;
  }
  // Stops empty space opening at the right after a deletion: if the text shrinks to 100 with 88
  // visible, a scroll of 32 drops to 12. Text that fits gets 0.
  scroll_ = nan_max(nan_min(scroll_, nan_max(x_of(chars_.size()) - inner, 0.0f)), 0.0f);
}

std::size_t TextField::nearest_caret(float x) const {
  const float px = x - (rect_.x + INSET) + scroll_;
  std::size_t best = 0;
  float best_distance = std::numeric_limits<float>::infinity();
  // The loop includes the position after the last character. On a tie the strict comparison keeps
  // the earlier position.
  for (std::size_t i = 0; i <= chars_.size(); ++i) {
    const float distance = std::fabs(x_of(i) - px);
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

bool TextField::ask(EditorState& state) {
  const std::shared_ptr<TextPrompt> service = state.presets().prompt;
  if (!service) return false;
  // From here on takes_text gives false, as the prompt does the typing. A prompt already open is
  // kept, so polling repeatedly does not open a second one.
  native_ = true;
  if (!prompt_) prompt_.emplace(service->prompt(hint_, text()));
  return true;
}

PromptAnswer TextField::take_answer() {
  if (!prompt_) return PromptPending{};
  PromptAnswer answer = prompt_->answer();
  // A final answer drops the prompt, which lets the next ask open a new one.
  if (!std::holds_alternative<PromptPending>(answer)) prompt_.reset();
  return answer;
}

Reply TextField::poll(EditorState& state) {
  if (!ask(state) || !prompt_) return Reply::none();
  PromptAnswer answer = take_answer();
  if (std::holds_alternative<PromptPending>(answer)) return Reply::none();
  if (std::holds_alternative<PromptCancelled>(answer)) return Reply::close();
  set_text(std::get<std::string>(answer));
  // Commits the stored text and not the raw answer, so the character limit has been applied.
  Reply reply = on_commit_ ? on_commit_(text(), state) : Reply::none();
  // A refused text keeps the field, and the next tick asks again with it.
  if (reply.changes_stack()) return reply;
  return Reply::redraw();
}

Reply TextField::input(const RawInput& input, EditorState& state) {
  if (const auto* e = std::get_if<RawPress>(&input.kind)) {
    caret_ = nearest_caret(e->position.x);
    // With Shift the anchor stays, so the press extends the selection up to the pointer.
    if (!e->modifiers.shift) anchor_ = caret_;
    dragging_ = true;
    return Reply::redraw();
  }
  if (std::holds_alternative<RawRelease>(input.kind)) {
    dragging_ = false;
    return Reply::none();
  }
  if (const auto* e = std::get_if<RawMove>(&input.kind)) {
    if (!dragging_) return Reply::none();
    caret_ = nearest_caret(e->position.x);
    keep_caret_visible();
    return Reply::damage({rect_});
  }
  if (const auto* e = std::get_if<RawKey>(&input.kind)) return key(*e, state);
  return Reply::none();
}

Reply TextField::key(const RawKey& key, EditorState& state) {
  if (!key.pressed) return Reply::none();
  if (key.key.kind == Key::Kind::Enter) return on_commit_ ? on_commit_(text(), state) : Reply::none();
  if (!edit_key(key, state)) return Reply::none();
  keep_caret_visible();
  return Reply::redraw();
}

bool TextField::edit_key(const RawKey& key, EditorState& state) {
  const Modifiers& mods = key.modifiers;
  const bool shift = mods.shift;
  switch (key.key.kind) {
    case Key::Kind::Character: {
      const char32_t c = key.key.character;
      if (is_letter(c, 'a') && mods.meta) {
        anchor_ = 0;
        caret_ = chars_.size();
        return true;
      }
      // Without a clipboard or text in it the key is ignored and the selection survives.
      if (is_letter(c, 'v') && (mods.ctrl || mods.meta)) {
        const std::shared_ptr<Clipboard> clipboard = state.clipboard();
        std::optional<std::string> pasted = clipboard ? clipboard->text() : std::nullopt;
        if (!pasted) return false;
        paste(*pasted);
        return true;
      }
      // Other shortcuts must not type their letter into the text.
      if (mods.ctrl || mods.meta) return false;
      insert(c);
      return true;
    }
    case Key::Kind::Backspace:
      // A selection is removed instead of a character. The caret test keeps the unsigned index
      // from wrapping below zero.
      if (!delete_selection() && caret_ > 0) erase(caret_ - 1, caret_);
      return true;
    case Key::Kind::Delete:
      if (!delete_selection() && caret_ < chars_.size()) erase(caret_, caret_ + 1);
      return true;
    case Key::Kind::ArrowLeft:
      // Without Shift, an arrow collapses a selection to its edge and goes no further: for 2 to 5,
      // left gives 2 and right gives 5.
      if (caret_ == anchor_ || shift) {
        if (caret_ > 0) --caret_;
        if (!shift) anchor_ = caret_;
      } else {
        caret_ = anchor_ = selection().start;
      }
      return true;
    case Key::Kind::ArrowRight:
      if (caret_ == anchor_ || shift) {
        if (caret_ < chars_.size()) ++caret_;
        if (!shift) anchor_ = caret_;
      } else {
        caret_ = anchor_ = selection().end;
      }
      return true;
    case Key::Kind::ArrowUp:
    case Key::Kind::Home:
      caret_ = 0;
      if (!shift) anchor_ = 0;
      return true;
    case Key::Kind::ArrowDown:
    case Key::Kind::End:
      caret_ = chars_.size();
      if (!shift) anchor_ = caret_;
      return true;
    default: return false;
  }
}

void TextField::draw(Pixmap& target, const Transform& transform) {
  const auto s = static_cast<float>(scale_length(transform));
  // Text widths depend on the scale, so the scroll is worked out again before anything below uses
  // it.
  if (std::fabs(s - scale_) > std::numeric_limits<float>::epsilon()) {
    scale_ = s;
    keep_caret_visible();
  }
  const Rect& r = rect_;
  // Inset by half a device pixel so that the one-pixel outline lies inside the field: at scale 2
  // the inset is 0.25.
  const Rect box{r.x + 0.5f / s, r.y + 0.5f / s, r.width - 1 / s, r.height - 1 / s};
  const Path outline = rounded_rect(box, CORNER);
  Painter(target, transform).fill(outline, theme::colour(Theme::BACKGROUND));

  const LineMetrics metrics = lettering_->face().line_metrics(TEXT_SIZE);
  // Descent counts as negative below the baseline, so subtracting it gives the full line height.
  const float lh = metrics.ascent - metrics.descent;
  const float ty = r.y + r.height / 2 - lh / 2;
  const float tx = r.x + INSET - scroll_;
  const float left = r.x + CLIP_INSET;
  const float right = r.x + r.width - CLIP_INSET;

  const Selection sel = selection();
  if (sel.start != sel.end) {
    // The band is cut to the visible part, and a selection scrolled wholly out of view leaves
    // nothing to fill.
    const float from = nan_max(left, tx + x_of(sel.start));
    const float to = nan_min(right, tx + x_of(sel.end));
    if (to > from) {
      Path band;
      band.move_to({from, ty}).line_to({to, ty}).line_to({to, ty + lh}).line_to({from, ty + lh}).close();
      Painter(target, transform).fill(band, theme::colour(Theme::ACCENT));
    }
  }
  const TextStyle style{&lettering_->face(), theme::colour(Theme::TEXT), TEXT_SIZE};
  const std::string shown = text();
  lettering_->text()->draw_clipped(target, shown, style, transform, tx, ty + metrics.ascent,
                                   TextClip{left, r.y, right, r.y + r.height});

  // Snapped to a whole device pixel to keep the caret sharp: at scale 2, 10.3 becomes 20.6, rounds
  // to 21 and gives 10.5.
  const float cx = round_half_away((tx + x_of(caret_)) * s) / s;
  if (left <= cx && cx <= right) {
    Path caret;
    caret.move_to({cx, ty}).line_to({cx + 1 / s, ty}).line_to({cx + 1 / s, ty + lh}).line_to({cx, ty + lh}).close();
    Painter(target, transform).fill(caret, theme::colour(Theme::TEXT));
  }
  Painter(target, transform).stroke(outline, theme::colour(Theme::OUTLINE), {1 / s, LineCap::Butt});
}

}  // namespace quillframe
