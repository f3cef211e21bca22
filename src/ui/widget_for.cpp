/*
 * Chooses and builds the widget that draws a control. A control without a skin gets the vector
 * widget of its kind; one with a skin gets a sprite widget fed from the skin cache, or falls back
 * to the vector widget when its kind has no sprite form. The caller owns the result, which is
 * never null.
 */
#include "ui/widget_for.h"

#include "ui/bat.h"
#include "ui/blank.h"
#include "ui/fader.h"
#include "ui/field.h"
#include "ui/knob.h"
#include "ui/lamp.h"
#include "ui/meter.h"
#include "ui/push.h"
#include "ui/scope.h"
#include "ui/sprite_fader.h"
#include "ui/sprite_knob.h"
#include "ui/sprite_switch.h"
#include "ui/tab.h"

namespace quillframe {

std::unique_ptr<Widget> default_widget(const ControlKind& kind) {
  // With no default label, a compiler that checks enum switches can warn when a new kind has no
  // case.
  switch (kind.code) {
    case KindCode::Knob: return std::make_unique<Knob>();
    case KindCode::Fader: return std::make_unique<Fader>();
    case KindCode::Selector: return std::make_unique<Selector>();
    case KindCode::Toggle: return std::make_unique<Bat>();
    case KindCode::Button:
    case KindCode::Radio: return std::make_unique<Lamp>();
    case KindCode::Dropdown:
    case KindCode::Preset: return std::make_unique<Field>();
    case KindCode::Action: return std::make_unique<Push>();
    case KindCode::Scope: return std::make_unique<Scope>();
    case KindCode::Meter: return std::make_unique<Meter>();
    case KindCode::Canvas: return std::make_unique<Blank>();
    case KindCode::Tab: return std::make_unique<Tab>();
  }
  return std::make_unique<Blank>();  // not reached: every kind code is listed
}

std::unique_ptr<Widget> widget_for(const Control& control, SkinCache& skins) {
  // Tested first because the cases below dereference the skin.
  if (!control.skin) return default_widget(control.kind);
  switch (control.kind.code) {
    case KindCode::Knob: return std::make_unique<SpriteKnob>(skins.get(*control.skin));
    case KindCode::Fader: return std::make_unique<SpriteFader>(skins.get(*control.skin), false);
    // The flag is the only difference from a fader.
    case KindCode::Selector: return std::make_unique<SpriteFader>(skins.get(*control.skin), true);
    case KindCode::Toggle:
    case KindCode::Button:
    case KindCode::Radio: return std::make_unique<SpriteSwitch>(skins.get(*control.skin));
    case KindCode::Tab: return std::make_unique<SpriteTab>(skins.get(*control.skin));
    // These kinds return without asking the cache for their skin.
    default: return default_widget(control.kind);
  }
}

}  // namespace quillframe
