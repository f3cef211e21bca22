#pragma once
// How a control gets its widget: the vector widget of its kind, or the sprite widget of its
// skin for the kinds that have one.

#include <memory>

#include "ui/control.h"
#include "ui/skin_raster.h"
#include "ui/widget.h"

namespace quillframe {

// knob Knob, fader Fader, selector Selector, toggle Bat, button and radio Lamp, dropdown and
// preset Field, action Push, scope Scope, meter Meter, canvas Blank, tab Tab.
std::unique_ptr<Widget> default_widget(const ControlKind& kind);

// With a skin: knob SpriteKnob, fader SpriteFader, selector SpriteFader in selector mode,
// toggle, button and radio SpriteSwitch, tab SpriteTab; other kinds ignore the skin. The skin's
// rasters come from the cache, shared by every control with the same skin.
std::unique_ptr<Widget> widget_for(const Control& control, SkinCache& skins);

}  // namespace quillframe
