#pragma once
// Reply: what a panel answers to an event: nothing, redraw it, damage some rects, close it,
// open another panel on top, or replace it with another.

#include <memory>
#include <variant>
#include <vector>

#include "ui/geom.h"

namespace quillframe {

class Panel;

struct Reply {
  struct None {};
  struct Redraw {};
  struct Damage {
    std::vector<Rect> rects;
  };
  struct Close {};
  struct Open {
    std::unique_ptr<Panel> panel;
  };
  struct Replace {
    std::unique_ptr<Panel> panel;
  };

  std::variant<None, Redraw, Damage, Close, Open, Replace> kind;

  static Reply none() { return {None{}}; }
  static Reply redraw() { return {Redraw{}}; }
  static Reply damage(std::vector<Rect> rects) { return {Damage{std::move(rects)}}; }
  // Damage for these rects; nothing when there are none.
  static Reply damage_if_any(std::vector<Rect> rects) { return rects.empty() ? none() : damage(std::move(rects)); }
  static Reply close() { return {Close{}}; }
  static Reply open(std::unique_ptr<Panel> panel) { return {Open{std::move(panel)}}; }
  static Reply replace(std::unique_ptr<Panel> panel) { return {Replace{std::move(panel)}}; }

  // Close, Open and Replace change the panel stack.
  bool changes_stack() const;

  // One reply for two, this one first: a stack change wins (the first one's over the second's),
  // damages add up, and any other mix of redraw and damage is a redraw.
  static Reply combine(Reply first, Reply second);
};

}  // namespace quillframe
