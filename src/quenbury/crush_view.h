#pragma once
// CrushView: the faceplate's curve display. It draws one cycle of a test sine and the same sine
// through the crusher at the current settings, computed with the engine's own kernel, and
// redraws only when one of the seven parameters it reads changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/table.h"
#include "crusher/crush_cycle.h"
#include "crusher/plain_units.h"
#include "editor/editor_widget.h"
#include "quenbury/params.h"
#include "ui/painter.h"
#include "ui/colour.h"
#include "ui/geom.h"

namespace quenbury {

// What the view reads, in the order of its values: each parameter and where its plain value
// goes in the settings the cycle is computed at.
struct CrushRead {
  std::uint32_t param = 0;
  void (*into)(crusher::CycleSettings& settings, float plain) = nullptr;
};

inline constexpr std::array<CrushRead, 7> CRUSH_READS = {{
    {param::GAIN, [](crusher::CycleSettings& s, float db) { s.gain_db = db; }},
    {param::AUTO_GAIN, [](crusher::CycleSettings& s, float on) { s.auto_gain = crusher::is_on(on); }},
    {param::GAMMA, [](crusher::CycleSettings& s, float knob) { s.gamma_knob = knob; }},
    {param::BIT_DEPTH, [](crusher::CycleSettings& s, float bits) { s.bit_depth = bits; }},
    {param::SMOOTHING, [](crusher::CycleSettings& s, float percent) { s.smoothing_percent = percent; }},
    {param::CRUSH_MODE, [](crusher::CycleSettings& s, float on) { s.symmetric = crusher::is_on(on); }},
    {param::MIX, [](crusher::CycleSettings& s, float percent) { s.mix_percent = percent; }},
}};

using CrushValues = std::array<float, CRUSH_READS.size()>;

// What the view reads and how it looks.
struct CrushViewLook {
  // The parameter read into each position.
  std::array<std::uint32_t, CRUSH_READS.size()> parameters{};
  float dry_alpha = 0;    // the opacity of the plain sine, 0..1
  float curve_width = 0;  // logical pixels
  float inset = 0;        // logical pixels between the rect's edges and the traces
  // Opaque colours; the sine is drawn in its colour at the dry alpha.
  quillframe::Colour background;
  quillframe::Colour centre_line;
  quillframe::Colour dry;
  quillframe::Colour curve;
};

inline constexpr CrushViewLook CRUSH_VIEW{
    .parameters = quillframe::column(CRUSH_READS, &CrushRead::param),
    .dry_alpha = 0.3f,
    .curve_width = 1.5f,
    .inset = 5,
    .background = quillframe::Colour::from_bytes(169, 184, 114),
    .centre_line = quillframe::Colour::from_bytes(142, 156, 92),
    .dry = quillframe::Colour::from_bytes(60, 71, 44),
    .curve = quillframe::Colour::from_bytes(27, 34, 20),
};

// The crusher settings the cycle is computed at, from the values in the order of CRUSH_READS.
crusher::CycleSettings cycle_settings(const CrushValues& values);

// The view's lines in logical coordinates: the centre line, the sine and the processed sine,
// one point per whole logical pixel of the inner width (at least two).
struct CrushViewLines {
  quillframe::Point centre_start;
  quillframe::Point centre_end;
  std::vector<quillframe::Point> dry;
  std::vector<quillframe::Point> curve;
};

CrushViewLines crush_view_lines(const CrushValues& values, const quillframe::Rect& rect, float inset);

class CrushView final : public quillframe::EditorWidget {
 public:
  explicit CrushView(const CrushViewLook& look = CRUSH_VIEW);

  // Reads the seven values from the editor's model; true when they differ bit for bit from the
  // ones drawn last (or none were read yet). A parameter past the model's table stops the program.
  bool update(const quillframe::EditorState& state) override;
  // The background, and once values were read the centre line, the sine and the curve.
  void draw(quillframe::Pixmap& target, const quillframe::Rect& rect, const quillframe::Transform& transform,
            const quillframe::ControlState& state) override;

  const std::optional<CrushValues>& values() const { return values_; }

 private:
  CrushViewLook look_;
  std::optional<CrushValues> values_;
  // The lines of the values read last, for the rect they were placed in: the compositor draws
  // the view once per damaged rectangle it meets, every frame, but the kernel runs only when
  // the values or the rect changed.
  std::optional<CrushViewLines> lines_;
  quillframe::Rect lines_rect_;

  // The background, the centre line and the sine, which no setting changes, as pixels made at
  // the scale and sub-pixel position the view is drawn at: a change of settings then strokes
  // only the curve.
  struct Backdrop {
    quillframe::Rect rect;
    double scale = 0;
    double phase_x = 0;  // where the rect's corner falls within a pixel
    double phase_y = 0;
    quillframe::Pixmap pixels;  // its corner at (1 + phase) pixels
  };
  const quillframe::Pixmap* backdrop(const quillframe::Rect& rect, double scale, double phase_x, double phase_y);
  void draw_backdrop(quillframe::Painter& painter) const;
  std::optional<Backdrop> backdrop_;
};

// The widget factory of the faceplate's display control.
std::unique_ptr<quillframe::EditorWidget> make_crush_view(const quillframe::EditorState& state);

}  // namespace quenbury
