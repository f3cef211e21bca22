#pragma once
// Who makes an edit: a control or other editor action, the host, or the undo history.

#include <cstdint>

namespace quillframe {

enum class EditSource : std::uint8_t {
  Ui = 0,       // a control, a menu, a preset load; only Ui gestures become undo steps
  Host = 1,     // automation, a parameter change or a state load from the host
  History = 2,  // a value restored by undo or redo
};

}  // namespace quillframe
