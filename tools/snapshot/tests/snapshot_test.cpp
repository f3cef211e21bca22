// The snapshot tool draws the whole faceplate at the editor's zoom steps, applies settings by
// parameter name so that dimming follows Auto Gain, and writes a PNG of the frame.

#include "snapshot.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quenbury/layout.h"
#include "editor/panels/menu_place.h"
#include "ui/control_mark.h"

namespace quenbury::snapshot {
namespace {

using quillframe::Pixel;
using quillframe::Pixmap;

// Builds a Scene with just the scale and settings filled in; the tests add a preset, indications
// or a script to the copy they get back.
Scene at_scale(float scale, std::vector<ParamSetting> settings = {}) {
  Scene scene;
  scene.settings = std::move(settings);
  scene.scale = scale;
  return scene;
}

// The faceplate measures 1290 by 150 at scale 1, and a half pixel rounds up: 0.75 gives 967.5 by
// 112.5, so 968 by 113, and 1.25 gives 1612.5 by 187.5, so 1613 by 188.
TEST(Snapshot, DrawsAFrameOfTheFaceplatesSizeAtEveryZoomStep) {
  struct Case {
    float scale;
    int width;
    int height;
  };
  for (const Case c : {Case{0.75f, 968, 113}, Case{1, 1290, 150}, Case{1.25f, 1613, 188}, Case{1.5f, 1935, 225},
                       Case{2, 2580, 300}}) {
    const auto frame = render_frame(at_scale(c.scale));
    // A failed render has no frame to dereference below, so the test has to stop here and print
    // the reason.
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_EQ(frame->width(), c.width) << c.scale;
    EXPECT_EQ(frame->height(), c.height) << c.scale;
    // The frame is drawn everywhere: the faceplate is opaque.
    EXPECT_EQ(quillframe::pixel_at(*frame, c.width - 1, c.height - 1).a, 255) << c.scale;
  }
}

// The spread of a control's brightness at scale 1: a dimmed control, drawn at 40 % over the
// faceplate, has less of it.
double contrast(const Pixmap& frame, quillframe::ControlId id) {
  // The rect is used unscaled, so the frame must be drawn at scale 1. It must also cover at least
  // one pixel, as the sums are divided by the count.
  const quillframe::Rect r = CONTROLS[id].rect;
  double sum = 0;
  double squares = 0;
  int count = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const Pixel p = quillframe::pixel_at(frame, x, y);
      // The three channels are added without weights, which is enough to compare a control with
      // itself in another frame.
      const double v = p.r + p.g + p.b;
      sum += v;
      squares += v * v;
      ++count;
    }
  }
  const double mean = sum / count;
  // Standard deviation as the root of the mean square less the squared mean. With half the pixels
  // at 100 and half at 300 the mean is 200 and the mean square 50000, so the result is the root of
  // 10000, which is 100.
  return std::sqrt(squares / count - mean * mean);
}

// Sums the absolute differences of red, green and blue over a rect given in frame pixels; alpha is
// not compared. Absolute values cannot cancel out, so zero means that the colours in the rect
// match exactly, and the tests use it as an equality check.
double difference_in(const Pixmap& a, const Pixmap& b, const quillframe::Rect& r) {
  double sum = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const Pixel p = quillframe::pixel_at(a, x, y);
      const Pixel q = quillframe::pixel_at(b, x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  }
  return sum;
}

// Over the control's rect, scaled to a frame drawn at that zoom.
double difference(const Pixmap& a, const Pixmap& b, quillframe::ControlId id, float zoom = 1) {
  const quillframe::Rect r = CONTROLS[id].rect;
  // Control rects are in scale 1 units, so position and size both grow with the zoom: a control 50
  // wide at x 200 is compared from x 400 to 500 at zoom 2.
  return difference_in(a, b, {r.x * zoom, r.y * zoom, r.width * zoom, r.height * zoom});
}

// Renders the same scene with Auto Gain off and on. The differences show which controls react at
// all, and the contrast then shows in which direction they changed.
TEST(Snapshot, AutoGainDimsGainAndLightsDecayAndDetect) {
  const auto manual = render_frame(at_scale(1, {{"Auto Gain", "Off"}}));
  const auto automatic = render_frame(at_scale(1, {{"Auto Gain", "On"}}));
  ASSERT_TRUE(manual && automatic);
  // Only the controls that depend on Auto Gain change (the button itself and the curve too).
  for (const auto id : {control::GAIN, control::DECAY, control::DETECT, control::AUTO_GAIN}) {
    EXPECT_GT(difference(*manual, *automatic, id), 0) << CONTROLS[id].name;
  }
  for (const auto id : {control::GAMMA, control::BIT_DEPTH, control::SMOOTHING, control::MIX, control::STEREO}) {
    // Exact equality holds only while equal scenes are drawn to identical pixels, so anything that
    // varies between renders would break this test.
    EXPECT_EQ(difference(*manual, *automatic, id), 0) << CONTROLS[id].name;
  }
  // Gain is dimmed under Auto Gain; decay and detect without it.
  EXPECT_GT(contrast(*manual, control::GAIN), 1.5 * contrast(*automatic, control::GAIN));
  // Drawing at 40 % over a flat background leaves 40 % of the spread, a ratio of 2.5. The factor
  // 1.5 leaves room for a background that has some spread of its own.
  EXPECT_GT(contrast(*automatic, control::DECAY), 1.5 * contrast(*manual, control::DECAY));
  EXPECT_GT(contrast(*automatic, control::DETECT), 1.5 * contrast(*manual, control::DETECT));
}

TEST(Snapshot, AFactoryPresetLoadsBeforeTheSettings) {
  Scene preset = at_scale(1);
  preset.preset = "lo-fi/8-bit console";  // eight hard bits behind auto gain, wet
  // The preset's values written out as settings, in the text form that settings take. If the
  // preset's contents change, this list has to change with them.
  Scene same = at_scale(1, {{"Gain", "0 dB"}, {"Auto Gain", "On"}, {"Gamma", "1.00"}, {"Bit Depth", "8 bits"},
                            {"Smoothing", "0 %"}, {"Crush Mode", "Symmetric"}, {"Mix", "100 %"},
                            {"Stereo", "Linked"}, {"Decay", "40 ms"}, {"Detect", "Peak"}});
  const auto loaded = render_frame(preset);
  const auto set = render_frame(same);
  const auto plain = render_frame(at_scale(1));
  ASSERT_TRUE(loaded && set && plain);
  for (const quillframe::Control& c : CONTROLS) EXPECT_EQ(difference(*loaded, *set, c.id), 0) << c.name;
  // Without this check the test would also pass if both the preset and the settings were ignored,
  // since every frame would then show the defaults.
  EXPECT_GT(difference(*loaded, *plain, control::BIT_DEPTH), 0);

  // The preset stays selected and one setting is added, so a difference in the bit depth control
  // shows that the setting was applied over the preset's 8 bits.
  preset.settings = {{"Bit Depth", "2 bits"}};
  const auto overridden = render_frame(preset);
  ASSERT_TRUE(overridden);
  EXPECT_GT(difference(*overridden, *loaded, control::BIT_DEPTH), 0) << "a setting after the preset wins";
}

// Each control is compared with an unmarked frame at the same zoom: the three indicated ones must
// differ, and the others must match to the pixel, so a mark that spills into a neighbour's rect
// fails too.
TEST(Snapshot, AHostsIndicationsMarkOnlyTheirControlsAtEveryZoom) {
  for (const float zoom : {1.0f, 2.0f}) {
    Scene marked = at_scale(zoom);
    marked.indications = {{"Gain", "mapped"}, {"Bit Depth", "playing"}, {"Stereo", "recording"}};
    const auto plain = render_frame(at_scale(zoom));
    const auto frame = render_frame(marked);
    ASSERT_TRUE(plain && frame) << frame.error();
    for (const quillframe::Control& c : CONTROLS) {
      const bool is_marked = c.id == control::GAIN || c.id == control::BIT_DEPTH || c.id == control::STEREO;
      if (is_marked) {
        EXPECT_GT(difference(*plain, *frame, c.id, zoom), 0) << c.name << " at zoom " << zoom;
      } else {
        EXPECT_EQ(difference(*plain, *frame, c.id, zoom), 0) << c.name << " at zoom " << zoom;
      }
    }
    // The mapping dot in the gain knob's top right, in the mapping's blue.
    const quillframe::Point dot = quillframe::mapping_mark_centre(CONTROLS[control::GAIN].rect);
    // The mark's centre is in scale 1 units like the rect it is derived from, so it is multiplied
    // by the zoom to find the pixel in this frame.
    const Pixel p = quillframe::pixel_at(*frame, static_cast<int>(dot.x * zoom), static_cast<int>(dot.y * zoom));
    // A grey pixel has about equal red and blue, so a lead of 60 needs a clearly blue one. This
    // catches a mark of the wrong colour, which the difference above would accept.
    EXPECT_GT(p.b, p.r + 60) << "zoom " << zoom;
  }
  Scene unknown = at_scale(1);
  unknown.indications = {{"Volume", "mapped"}};
  // Indications name parameters as settings do, and an unknown name fails the whole render with
  // the same message.
  EXPECT_EQ(render_frame(unknown).error(), "no parameter is named \"Volume\"");
}

// The two errors are distinct: an unknown parameter is reported by its name alone, a bad value
// together with the parameter that refused it. The texts are compared in full, so rewording a
// message means changing it here.
TEST(Snapshot, SettingsNamingNoParameterOrValueFail) {
  const auto unknown = render_frame(at_scale(1, {{"Volume", "3"}}));
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "no parameter is named \"Volume\"");
  const auto bad = render_frame(at_scale(1, {{"Stereo", "Quad"}}));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "\"Quad\" is not a value of Stereo");
}

// The pixels a tooltip covers over a knob near the faceplate's bottom edge: the rows above it.
double difference_above(const Pixmap& a, const Pixmap& b, quillframe::ControlId id) {
  // Compares ten rows, from 15 down to 6 pixels above the control's top: for a control at y 60,
  // rows 45 to 54. The rect is not scaled, so both frames must be drawn at scale 1.
  const quillframe::Rect r = CONTROLS[id].rect;
  double sum = 0;
  for (int y = static_cast<int>(r.y - 15); y < static_cast<int>(r.y - 5); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const Pixel p = quillframe::pixel_at(a, x, y);
      const Pixel q = quillframe::pixel_at(b, x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  }
  return sum;
}

TEST(Snapshot, AScriptedDragTurnsTheKnobAndShowsItsTip) {
  const auto idle = render_frame(at_scale(1));
  Scene dragging = at_scale(1);
  // There is no release step, so the frame is taken with the button still held, while the drag's
  // tip is showing.
  dragging.script = {PressStep{{"mix", {}}, quillframe::MouseButton::left()}, DragStep{{0, 40}}};
  const auto dragged = render_frame(dragging);
  ASSERT_TRUE(idle && dragged);
  EXPECT_GT(difference(*idle, *dragged, control::MIX), 0);
  EXPECT_GT(difference_above(*idle, *dragged, control::MIX), 0) << "the tip";
  EXPECT_EQ(difference(*idle, *dragged, control::GAIN), 0);

  // Rests the pointer on the gamma knob for the given time in a fresh scene. The 400 and 600 ms
  // used below lie on either side of the half second after which the tip appears.
  const auto rest = [](double ms) {
    Scene resting = at_scale(1);
    resting.script = {MoveStep{{"gamma", {}}}, WaitStep{ms}};
    return render_frame(resting);
  };
  const auto early = rest(400);
  const auto late = rest(600);
  ASSERT_TRUE(early && late);
  EXPECT_EQ(difference_above(*idle, *early, control::GAMMA), 0) << "no tip before half a second";
  EXPECT_GT(difference_above(*idle, *late, control::GAMMA), 0);
}

// Every frame replays its whole script from a fresh scene, so undo and redo are checked by
// comparing separate runs: undone must equal idle, and redone must equal dragged.
TEST(Snapshot, TheKnobsMenuUndoesTheDragAndRedoesIt) {
  using quillframe::MouseButton;
  // This has to be the point where the scripted right press on gain lands, because the menu's
  // place and the rows to click are computed from it.
  const quillframe::Point knob{250, 92};
  const quillframe::Rect menu = quillframe::menu_place::at_pointer(knob, 3, LAYOUT.size);
  const auto row = [&](int index) {
    // Aims at the middle of a row: rows are 18 high and start 3 below the menu's top, so row 0 is
    // hit at menu.y + 12 and row 1 at menu.y + 30. The target names no control, so the point is a
    // position on the faceplate.
    return Target{std::nullopt, {knob.x + 20, menu.y + 3 + 18.0f * static_cast<float>(index) + 9}};
  };
  const std::vector<Step> drag = {PressStep{{"gain", {}}, MouseButton::left()}, DragStep{{0, -40}}, ReleaseStep{}};
  const std::vector<Step> right_click = {PressStep{{"gain", {}}, MouseButton::right()}, ReleaseStep{}};
  const auto choose = [&](int index) {
    return std::vector<Step>{PressStep{row(index), MouseButton::left()}, ReleaseStep{}};
  };
  // Ends the scripts of the frames compared without a menu, idle included, so that nothing drawn
  // for a pointer resting on the knob or a row enters the comparison.
  const Step away = MoveStep{{std::nullopt, {1200, 20}}};
  const auto frame = [&](std::initializer_list<std::vector<Step>> parts) {
    Scene scene = at_scale(1);
    // Joins the parts in order into one script, so a later part acts on the state the earlier ones
    // left.
    for (const auto& part : parts) scene.script.insert(scene.script.end(), part.begin(), part.end());
    return render_frame(scene);
  };

  const auto idle = frame({{away}});
  const auto dragged = frame({drag, {away}});
  const auto menu_open = frame({drag, right_click});
  const auto undone = frame({drag, right_click, choose(0), {away}});
  // Choosing a row closes the menu, so a second right click is needed before redo in row 1 can be
  // chosen.
  const auto redone = frame({drag, right_click, choose(0), right_click, choose(1), {away}});
  ASSERT_TRUE(idle && dragged && menu_open && undone && redone);
  EXPECT_GT(difference(*idle, *dragged, control::GAIN), 0);
  EXPECT_GT(difference_in(*dragged, *menu_open, menu), 0) << "the menu is drawn";
  // The knob must return to exactly the idle pixels; an undo that took back only part of the drag
  // would fail.
  EXPECT_EQ(difference(*idle, *undone, control::GAIN), 0) << "undo brings the knob back";
  EXPECT_EQ(difference_in(*idle, *undone, menu), 0) << "and the menu closed";
  EXPECT_EQ(difference(*dragged, *redone, control::GAIN), 0) << "redo turns it again";
}

TEST(Snapshot, ARightPressOnTheLogoOpensTheBrowserOverTheFolderUnderHomeAndTypingSearchesIt) {
  // The process id keeps test runs that share the temporary directory from using the same folder.
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("snapshot-home-" + std::to_string(getpid()));
  const std::filesystem::path folder = home / "Library/Audio/Presets/Ostrel Labs/Quenbury";
  std::filesystem::create_directories(folder);
  {
    std::FILE* f = std::fopen((folder / "Grit Lead.preset").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("version = 0.3.1\nname = Grit Lead\n", f);
    std::fclose(f);
  }
  const char* was = std::getenv("HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. An empty optional
  // records that HOME was unset, which is restored differently from an empty value.
  const std::optional<std::string> old_home = was ? std::optional<std::string>(was) : std::nullopt;
  ASSERT_EQ(setenv("HOME", home.c_str(), 1), 0);
  // Faceplate positions at scale 1: the browser spans x 385 to 905 and y 8 to 142, and the two
  // lists lie side by side inside it, places up to x 558 and presets from x 563.
  const quillframe::Rect browser{385, 8, 520, 134};
  const quillframe::Rect places{390, 38, 168, 72};
  const quillframe::Rect presets{563, 38, 338, 72};

  Scene opened = at_scale(1);
  opened.script = {PressStep{{std::nullopt, {100, 120}}, quillframe::MouseButton::right()}, ReleaseStep{}};
  // Copies the script that opens the browser and adds only the typing, so a difference between the
  // two frames comes from the search.
  Scene searched = opened;
  searched.script.push_back(TypeStep{"lead"});
  const auto idle = render_frame(at_scale(1));
  const auto open = render_frame(opened);
  const auto search = render_frame(searched);
  // The folder and HOME are put back before the frames are checked, because a failing ASSERT
  // returns at once and would leave the changed HOME to later tests.
  std::filesystem::remove_all(home);
  if (old_home) {
    setenv("HOME", old_home->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  ASSERT_TRUE(idle && open && search);
  EXPECT_GT(difference_in(*idle, *open, browser), 0);
  EXPECT_GT(difference_in(*open, *search, presets), 0) << "the search shows its results";
  // Typing narrows the presets and must leave the list of places as it was.
  EXPECT_EQ(difference_in(*open, *search, places), 0);
}

// Steps use control names such as bit_depth, not parameter names such as "Bit Depth". The message
// lists every control, so adding or renaming one changes the text expected here.
TEST(Snapshot, AStepNamingNoControlFails) {
  Scene scene = at_scale(1);
  scene.script = {MoveStep{{"volume", {}}}};
  const auto frame = render_frame(scene);
  ASSERT_FALSE(frame);
  EXPECT_EQ(frame.error(),
            "no control is named \"volume\"; the controls are gain, decay, gamma, bit_depth, smoothing, mix, "
            "auto_gain, detect, crush_mode, stereo, display");
}

TEST(Snapshot, TheToolWritesThePngAtTheScaleAsked) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("snapshot-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path out = dir / "frame.png";
  // Single quotes keep the paths and the setting with its space as one shell argument each.
  const std::string command = std::string("'") + SNAPSHOT_TOOL +
                              "' --zoom 1.5 --scale 2 --set 'Bit Depth=2 bits' --move gain --wait 600 --out '" +
                              out.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
  // Cairo returns a surface object even when reading fails, so the status is what shows whether
  // the PNG was loaded.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // Zoom and scale multiply: 1.5 times 2 is 3, so 1290 by 150 becomes 3870 by 450.
  EXPECT_EQ(cairo_image_surface_get_width(png), 3870);
  EXPECT_EQ(cairo_image_surface_get_height(png), 450);
  cairo_surface_destroy(png);

  const std::string refused = std::string("'") + SNAPSHOT_TOOL + "' --set Volume=3 --out '" + out.string() +
                              "' 2> /dev/null";
  const int status = std::system(refused.c_str());
  // std::system returns a wait status, not the exit code, so it is unpacked first. An unknown
  // parameter and an unknown control must both end the tool with exit code 2.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  const std::string unknown = std::string("'") + SNAPSHOT_TOOL + "' --press volume --out '" + out.string() +
                              "' 2> /dev/null";
  const int unknown_status = std::system(unknown.c_str());
  EXPECT_TRUE(WIFEXITED(unknown_status) && WEXITSTATUS(unknown_status) == 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quenbury::snapshot
