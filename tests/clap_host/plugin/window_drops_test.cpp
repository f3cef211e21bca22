// Files dragged onto the editor window through XDND, by a small drag source in the test that
// finds its target as real sources do: the top-level under the pointer, its XdndProxy, or the
// XdndAware window below it. The source hears in XdndFinished whether the editor took the drop.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clap/adapter.h"
#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "editor/inert_binding.h"
#include "host/embedded_window.h"
#include "presets/preset.h"
#include "quenbury/plugin.h"
#include "ui/faceplate_source.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;
using namespace std::chrono_literals;

// One window property's 32-bit values; nothing when unset.
std::optional<std::vector<std::uint32_t>> words_of(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t name) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
  std::optional<std::vector<std::uint32_t>> words;
  if (reply && reply->type != XCB_ATOM_NONE && reply->format == 32) {
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    words.emplace(values, values + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return words;
}

// A drag source on a connection of its own, owning XdndSelection with a URI list.
class DragSource {
 public:
  DragSource() {
    xcb_ = xcb_connect(nullptr, nullptr);
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
    window_ = xcb_generate_id(xcb_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  }
  ~DragSource() { xcb_disconnect(xcb_); }

  xcb_atom_t atom(const char* name) const { return intern_atom(xcb_, name); }
  xcb_connection_t* xcb() const { return xcb_; }

  // The window a drop under the pointer goes to, and where its messages are sent.
  struct Target {
    xcb_window_t window = XCB_NONE;
    xcb_window_t send_to = XCB_NONE;
  };
  Target find_target() {
    const xcb_atom_t aware = atom("XdndAware"), proxy = atom("XdndProxy");
    auto* pointer = xcb_query_pointer_reply(xcb_, xcb_query_pointer(xcb_, screen_->root), nullptr);
    if (!pointer) return {};
    root_x_ = pointer->root_x;
    root_y_ = pointer->root_y;
    xcb_window_t at = pointer->child;
    std::free(pointer);
    while (at != XCB_NONE) {
      if (auto to = words_of(xcb_, at, proxy); to && !to->empty()) {
        // A proxy counts only when it names itself as its own.
        if (words_of(xcb_, (*to)[0], proxy) == to && words_of(xcb_, (*to)[0], aware)) return {at, (*to)[0]};
        return {};
      }
      if (words_of(xcb_, at, aware)) return {at, at};
      auto* below = xcb_query_pointer_reply(xcb_, xcb_query_pointer(xcb_, at), nullptr);
      at = below ? below->child : XCB_NONE;
      std::free(below);
    }
    return {};
  }

  void send(const Target& to, const char* type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
            std::uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to.window;
    message.type = atom(type);
    message.data.data32[0] = window_;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(xcb_, 0, to.send_to, 0, reinterpret_cast<const char*>(&message));
    xcb_flush(xcb_);
  }

  // Enter, offering text/uri-list among more than three types, then one position (at the
  // given time; a source without one sends CurrentTime).
  void enter_and_move(const Target& to, xcb_timestamp_t time = XCB_CURRENT_TIME) {
    const xcb_atom_t types[] = {atom("text/plain"), atom("UTF8_STRING"), atom("STRING"), atom("text/uri-list")};
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, atom("XdndTypeList"), XCB_ATOM_ATOM, 32, 4, types);
    xcb_set_selection_owner(xcb_, window_, atom("XdndSelection"), XCB_CURRENT_TIME);
    send(to, "XdndEnter", (5u << 24) | 1u, 0, 0, 0);
    const std::uint32_t at = (static_cast<std::uint32_t>(root_x_) << 16) | static_cast<std::uint16_t>(root_y_);
    send(to, "XdndPosition", 0, at, time, atom("XdndActionCopy"));
  }

  // Answers a request for the list (unless it was told not to: then the request is held) and
  // notes XdndStatus and XdndFinished as they come.
  void serve(const std::string& uri_list) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
      take(*event, uri_list);
      std::free(event);
    }
  }

  // Answers the requests held back, late, with this list.
  void answer_held(const std::string& uri_list) {
    for (const xcb_selection_request_event_t& request : held_) answer(request, uri_list);
    held_.clear();
  }

  // The X server's time now: that of a change to a property of the source's own window.
  xcb_timestamp_t server_time() {
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, atom("QUENBURY_CLOCK"), XCB_ATOM_CARDINAL, 32, 0,
                        nullptr);
    xcb_flush(xcb_);
    while (xcb_generic_event_t* event = xcb_wait_for_event(xcb_)) {
      if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        return time;
      }
      take(*event, "");
      std::free(event);
    }
    return XCB_CURRENT_TIME;
  }

  bool answers = true;  // false: a source that owns the selection and holds back its answers
  int requests = 0;
  std::vector<xcb_window_t> named_targets;  // data.l[0] of each XdndStatus and XdndFinished
  std::optional<bool> status;
  std::optional<bool> finished;

 private:
  void take(const xcb_generic_event_t& event, const std::string& uri_list) {
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE) {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      if (message.type == atom("XdndStatus")) status = message.data.data32[1] & 1;
      if (message.type == atom("XdndFinished")) finished = message.data.data32[1] & 1;
      if (message.type == atom("XdndStatus") || message.type == atom("XdndFinished")) {
        named_targets.push_back(message.data.data32[0]);
      }
    } else if (type == XCB_SELECTION_REQUEST) {
      ++requests;
      const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
      if (answers) {
        answer(request, uri_list);
      } else {
        held_.push_back(request);
      }
    }
  }

  void answer(const xcb_selection_request_event_t& request, const std::string& uri_list) {
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target, 8,
                        static_cast<std::uint32_t>(uri_list.size()), uri_list.data());
    answer_selection(xcb_, request, request.property);
  }

  xcb_connection_t* xcb_;
  const xcb_screen_t* screen_;
  std::vector<xcb_selection_request_event_t> held_;
  xcb_window_t window_;
  std::int16_t root_x_ = 0, root_y_ = 0;
};

class WindowDrops : public WindowTest {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // A file in a folder of the test's own.
  std::string file(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder_);
    const std::string path = (folder_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("quenbury-drops-" + std::to_string(getpid()));
};

std::string preset_name(const SharedCell<EditorState>& cell) {
  auto state = cell.try_borrow();
  return state ? (*state)->current_preset_text().first : "";
}

// The editor's current settings as the text of a preset of that name; empty while it is in use.
std::string preset_text(const SharedCell<EditorState>& cell, const std::string& name) {
  auto state = cell.try_borrow();
  return state ? (*state)->capture_preset(name).to_text((*state)->model().specs()) : "";
}

// One round of the window's side: the host's descriptors and timers, or the window's own tick.
using Pump = std::function<void()>;

Pump host_pump(Session& s) {
  return [&s] {
    s.host.fire_fds();
    s.host.fire_timers();
  };
}

bool run_until(const Pump& pump, const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(4ms);
  }
}

// Drags a URI list from where the pointer is onto the editor window under it and drops it;
// whether the source heard that the drop was taken. Its positions carry no time, so the list
// is asked for on the drop and the drag of files is accepted on trust while it moves.
std::optional<bool> drop_here(const Pump& pump, std::uint32_t top_level, std::uint32_t editor, const std::string& list) {
  DragSource source;
  const DragSource::Target target = source.find_target();
  EXPECT_EQ(target.window, top_level) << "the top-level under the pointer";
  EXPECT_EQ(target.send_to, editor) << "its proxy, the editor window";
  if (target.send_to == XCB_NONE) return std::nullopt;
  source.enter_and_move(target);
  run_until(pump, [&] {
    source.serve(list);
    return source.status.has_value();
  });
  EXPECT_EQ(source.status, true) << "a drag of files is accepted while it moves";
  source.send(target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
  run_until(pump, [&] {
    source.serve(list);
    return source.finished.has_value();
  });
  for (const xcb_window_t named : source.named_targets) {
    EXPECT_EQ(named, top_level) << "Status and Finished name the window the source addressed";
  }
  return source.finished;
}

// The same from the middle of the plug-in's editor window.
std::optional<bool> drag_and_drop(Session& s, const X11Parent& parent, std::uint32_t editor, const std::string& list) {
  parent.move_to(editor, 300, 60);
  return drop_here(host_pump(s), parent.id(), editor, list);
}

TEST_F(WindowDrops, ADroppedPresetFileLoadsAndOnlyThatIsTakenAsTheSourceHears) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  s->gui()->show(s->clap());
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  const std::string text = preset_text(*cell, "Dropped Pad");
  ASSERT_FALSE(text.empty());
  const std::string notes = file("notes.txt", "not a preset");
  const std::string broken = file("Broken.preset", "not a preset");
  file("Dropped Pad.preset", text);
  struct Case {
    const char* what;
    std::string list;
    bool taken;
    const char* preset;  // the current preset's name afterwards
  };
  const Case cases[] = {
      {"a file that is no preset", "file://" + notes + "\r\n", false, "Init"},
      {"no local file", "file://elsewhere" + notes + "\r\nfile:///a%00.preset\r\nhttp://x/y.preset\r\n", false, "Init"},
      {"a preset file that does not read", "file://" + broken + "\r\n", false, "Init"},
      {"a preset", "file://localhost" + folder_.string() + "/Dropped%20Pad.preset\r\n", true, "Dropped Pad"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drag_and_drop(s, *parent, editor_window(), c.list), c.taken) << c.what;
    EXPECT_EQ(preset_name(*cell), c.preset) << c.what;
  }

  s->gui()->destroy(s->clap());
  DragSource after;
  EXPECT_FALSE(words_of(after.xcb(), parent->id(), after.atom("XdndProxy"))) << "the proxy is removed on close";
}

TEST_F(WindowDrops, MalformedMessagesAreRefusedAndTheNextDragStillWorks) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  s->gui()->show(s->clap());
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  parent->move_to(editor_window(), 300, 60);
  DragSource source;
  const DragSource::Target target = source.find_target();
  ASSERT_NE(target.send_to, XCB_NONE);
  auto serve = [&] {
    source.serve("file:///tmp/x.preset\r\n");
    return false;
  };

  source.send(target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);  // no drag was entered
  source.send(target, "XdndEnter", 1u << 24, source.atom("text/uri-list"), 0, 0);  // too old a version
  source.send(target, "XdndPosition", 0, 0, XCB_CURRENT_TIME, 0);
  pump_until(s, serve, std::chrono::milliseconds(200));
  EXPECT_FALSE(source.status) << "messages of no drag in progress are not answered";
  EXPECT_FALSE(source.finished);

  // A type list promised but never set: nothing offered, so the drag is refused.
  source.send(target, "XdndEnter", (5u << 24) | 1u, 0, 0, 0);
  source.send(target, "XdndPosition", 0, 0, XCB_CURRENT_TIME, 0);
  pump_until(s, [&] { return serve(), source.status.has_value(); });
  EXPECT_EQ(source.status, false);
  source.send(target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
  pump_until(s, [&] { return serve(), source.finished.has_value(); });
  EXPECT_EQ(source.finished, false);

  const std::string text = preset_text(*cell, "Dropped Pad");
  ASSERT_FALSE(text.empty());
  const std::string preset = file("p.preset", text);
  EXPECT_EQ(drag_and_drop(s, *parent, editor_window(), "file://" + preset + "\r\n"), true);
  EXPECT_EQ(preset_name(*cell), "Dropped Pad");
}

TEST_F(WindowDrops, NeverProxiesAHostWindowThatTakesDropsItself) {
  DragSource host;
  const std::uint32_t version = 5;
  xcb_change_property(host.xcb(), XCB_PROP_MODE_REPLACE, parent->id(), host.atom("XdndAware"), XCB_ATOM_ATOM, 32, 1,
                      &version);
  std::free(xcb_get_input_focus_reply(host.xcb(), xcb_get_input_focus(host.xcb()), nullptr));
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  EXPECT_FALSE(words_of(host.xcb(), parent->id(), host.atom("XdndProxy")));
  EXPECT_TRUE(words_of(host.xcb(), editor_window(), host.atom("XdndAware"))) << "the editor window itself takes drops";
  s->gui()->destroy(s->clap());
}

// A source that owns XdndSelection but does not answer the request for its list: the window's tick
// and input go on, nothing loads, and the next drag, by another source, is taken (the stalled
// source then hears that its drop was not), even when the stalled answer comes in the middle.
TEST_F(WindowDrops, ASourceThatNeverSendsItsListHoldsNothingUp) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  s->gui()->show(s->clap());
  const std::uint32_t editor = editor_window();
  ASSERT_TRUE(pump_until(s, [&] { return parent->geometry(editor)->mapped; }));
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  const Pump pump = host_pump(s);

  parent->move_to(editor, 300, 60);
  DragSource stalled;
  stalled.answers = false;
  const DragSource::Target target = stalled.find_target();
  ASSERT_EQ(target.send_to, editor);
  stalled.enter_and_move(target);
  ASSERT_TRUE(run_until(pump, [&] { return stalled.serve(""), stalled.status.has_value(); }));
  // Dropped at a real time, which a late answer carries back.
  stalled.send(target, "XdndDrop", 0, stalled.server_time(), 0, 0);
  ASSERT_TRUE(run_until(pump, [&] { return stalled.serve(""), stalled.requests == 1; })) << "the list is asked for";

  // The tick goes on: a rest over the gamma knob brings its tooltip, drawn after half a second.
  parent->move_to(editor, 552, 92);
  pump_for(s, 30ms);
  const auto resting = parent->pixels(editor);
  ASSERT_TRUE(resting);
  EXPECT_TRUE(pump_until(s, [&] { return parent->pixels(editor) != resting; }, 2000ms)) << "no tooltip";
  // And so does input: a click toggles auto gain.
  parent->move_to(editor, 312, 92);
  parent->button(1, true);
  parent->button(1, false);
  const auto auto_gain = [&] {
    auto state = cell->try_borrow();
    return state ? (*state)->model().value(1) : -1.0f;
  };
  EXPECT_TRUE(pump_until(s, [&] { return auto_gain() == 1.0f; })) << "the click lands";
  stalled.serve("");
  EXPECT_FALSE(stalled.finished) << "nothing is made up for the source while it may still answer";
  EXPECT_EQ(preset_name(*cell), "Init");

  const std::string text = preset_text(*cell, "Dropped Pad");
  const std::string late_text = preset_text(*cell, "Late");
  ASSERT_FALSE(text.empty() || late_text.empty());
  const std::string list = "file://" + file("p.preset", text) + "\r\n";
  const std::string late_list = "file://" + file("Late.preset", late_text) + "\r\n";
  DragSource next;
  ASSERT_EQ(next.find_target().send_to, editor);
  next.enter_and_move(target);
  ASSERT_TRUE(run_until(pump, [&] { return next.serve(list), next.status.has_value(); }));
  run_until(pump, [&] { return stalled.serve(""), stalled.finished.has_value(); });
  EXPECT_EQ(stalled.finished, false) << "the stalled drop ends, not taken, when the next drag begins";
  next.send(target, "XdndDrop", 0, next.server_time(), 0, 0);
  next.answers = false;
  ASSERT_TRUE(run_until(pump, [&] { return next.serve(list), next.requests == 1; }));
  // The stalled source answers now, after the new drop asked for its own list, and then the new one.
  stalled.answer_held(late_list);
  pump_for(s, 50ms);
  next.answer_held(list);
  ASSERT_TRUE(run_until(pump, [&] { return next.serve(list), next.finished.has_value(); }));
  EXPECT_EQ(next.finished, true);
  EXPECT_EQ(preset_name(*cell), "Dropped Pad") << "the late answer to the stalled drop is not the new drop's list";
  s->gui()->destroy(s->clap());
}

// A source whose positions carry the time has its list read while it hovers: a list without
// a preset file or library is refused before any drop, one with a preset accepted.
TEST_F(WindowDrops, WhileHoveringOnlyAListWithPresetFilesIsAccepted) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  s->gui()->show(s->clap());
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  const std::string text = preset_text(*cell, "Hovered");
  ASSERT_FALSE(text.empty());
  const Pump pump = host_pump(s);
  parent->move_to(editor_window(), 300, 60);
  struct Case {
    const char* what;
    std::string list;
    bool accepted;
  };
  const Case cases[] = {
      {"a text file", "file://" + file("notes.txt", "x") + "\r\n", false},
      {"no local file", "http://x/y.preset\r\n", false},
      {"a text file and a preset", "file://" + file("a.txt", "x") + "\r\nfile://" + file("Hovered.PRESET", text) + "\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragSource source;
    const DragSource::Target target = source.find_target();
    ASSERT_EQ(target.send_to, editor_window());
    source.enter_and_move(target, source.server_time());
    EXPECT_TRUE(run_until(pump, [&] { return source.serve(c.list), source.requests == 1 && source.status == c.accepted; }))
        << "status " << (source.status ? (*source.status ? "accepted" : "refused") : "none");
    if (c.accepted) {
      source.send(target, "XdndDrop", 0, source.server_time(), 0, 0);
      ASSERT_TRUE(run_until(pump, [&] { return source.serve(c.list), source.finished.has_value(); }));
      EXPECT_EQ(source.finished, true);
      EXPECT_EQ(source.requests, 1) << "the list read while hovering is the one dropped";
      EXPECT_EQ(preset_name(*cell), "Hovered");
    } else {
      source.send(target, "XdndLeave", 0, 0, 0, 0);
      pump_for(s, 20ms);
      source.serve(c.list);
      EXPECT_FALSE(source.finished) << "a drag that leaves is not finished";
    }
    for (const xcb_window_t named : source.named_targets) EXPECT_EQ(named, parent->id());
  }
  s->gui()->destroy(s->clap());
}

// The windows a window holds, in stacking order.
std::vector<xcb_window_t> children_of(xcb_connection_t* xcb, xcb_window_t window) {
  std::vector<xcb_window_t> children;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr)) {
    const xcb_window_t* list = xcb_query_tree_children(tree);
    children.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
  }
  return children;
}

// Under a window manager the host's window sits in a frame: the proxy goes on the window the
// manager marked with WM_STATE, not on the frame. Two editors in it share the proxy, which
// passes to the one left open, and a second set_parent leaves it on the live window.
TEST_F(WindowDrops, TheProxyGoesOnTheManagedWindowAndAlwaysNamesALiveEditor) {
  DragSource wm;
  xcb_connection_t* xcb = wm.xcb();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
  const xcb_window_t frame = xcb_generate_id(xcb);
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, frame, root, 0, 0, 1300, 170, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_reparent_window(xcb, parent->id(), frame, 5, 15);
  const std::uint32_t normal_state[] = {1, XCB_NONE};
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, parent->id(), wm.atom("WM_STATE"), wm.atom("WM_STATE"), 32, 2,
                      normal_state);
  xcb_map_window(xcb, frame);
  std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
  const xcb_atom_t proxy = wm.atom("XdndProxy");
  const auto proxy_names = [&]() -> xcb_window_t {
    auto words = words_of(xcb, parent->id(), proxy);
    return words && !words->empty() ? (*words)[0] : XCB_NONE;
  };

  Session first;
  ASSERT_TRUE(open_in(first)) << first.host.log_text();
  const std::vector<xcb_window_t> after_first = children_of(xcb, parent->id());
  ASSERT_EQ(after_first.size(), 1u);
  EXPECT_EQ(proxy_names(), after_first[0]) << "the managed window points at the editor";
  EXPECT_FALSE(words_of(xcb, frame, proxy)) << "the frame is not the host's window";

  Session second;
  ASSERT_TRUE(open_in(second)) << second.host.log_text();
  std::vector<xcb_window_t> both = children_of(xcb, parent->id());
  ASSERT_EQ(both.size(), 2u);
  const xcb_window_t second_window = both[0] == after_first[0] ? both[1] : both[0];
  EXPECT_EQ(proxy_names(), after_first[0]) << "the first editor keeps the proxy";

  first->gui()->destroy(first->clap());
  EXPECT_EQ(proxy_names(), second_window) << "the proxy passed to the editor left open";
  first->gui()->show(first->clap());  // nothing open there: harmless

  ASSERT_TRUE(second->gui()->set_parent(second->clap(), parent->window())) << second.host.log_text();
  const std::vector<xcb_window_t> reopened = children_of(xcb, parent->id());
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(proxy_names(), reopened[0]) << "a second set_parent leaves the proxy on the live window";

  second->gui()->show(second->clap());
  const Pump pump = host_pump(second);
  ASSERT_TRUE(run_until(pump, [&] { return parent->geometry(reopened[0])->mapped; }));
  auto cell = Clap<QuenburyPlugin>::editor(second->clap());
  ASSERT_TRUE(cell);
  const std::string preset = file("Framed.preset", preset_text(*cell, "Framed"));
  parent->move_to(reopened[0], 300, 60);
  DragSource source;
  const DragSource::Target managed = source.find_target();
  EXPECT_EQ(managed.window, parent->id()) << "below the frame, the managed window";
  EXPECT_EQ(managed.send_to, reopened[0]);
  source.enter_and_move(managed, source.server_time());
  const std::string list = "file://" + preset + "\r\n";
  ASSERT_TRUE(run_until(pump, [&] { return source.serve(list), source.status == true; }));
  source.send(managed, "XdndDrop", 0, source.server_time(), 0, 0);
  ASSERT_TRUE(run_until(pump, [&] { return source.serve(list), source.finished.has_value(); }));
  EXPECT_EQ(source.finished, true);
  for (const xcb_window_t named : source.named_targets) EXPECT_EQ(named, parent->id());
  EXPECT_EQ(preset_name(*cell), "Framed");
  second->gui()->destroy(second->clap());
  EXPECT_EQ(proxy_names(), XCB_NONE) << "the last editor takes the proxy back";
  xcb_reparent_window(xcb, parent->id(), root, 0, 0);
  xcb_destroy_window(xcb, frame);
  xcb_flush(xcb);
}

// A faceplate of 200 x 100 points with two small controls, whose bindings note the drops that
// reach them: the view hands a drop to the control under its position.
constexpr Raster PLAIN{RasterKind::Embedded, {}, {200, 100}};
constexpr ControlId NEAR = 0, FAR = 1;
constexpr std::array<Control, 2> TARGETS = {{
    {{20, 10, 6, 6}, "near", nullptr, ControlKind::button(), NEAR},
    {{150, 70, 6, 6}, "far", nullptr, ControlKind::button(), FAR},
}};
constexpr Layout TARGET_LAYOUT{TARGETS, {}, {200, 100}};

class NotesDrops final : public quillframe::testing::ControlBinding {
 public:
  explicit NotesDrops(std::shared_ptr<std::vector<ControlId>> heard) : heard_(std::move(heard)) {}
  void on_event(const ControlEvent& event, Edit&, const Model&) override {
    if (std::holds_alternative<DropEvent>(event)) heard_->push_back(control());
  }

 private:
  std::shared_ptr<std::vector<ControlId>> heard_;
};

// The drop's root position, through the window's place on the screen and its zoom and scale,
// reaches the view in faceplate points: each drop is heard by the control under it, or by none.
TEST_F(WindowDrops, ADropArrivesWhereItFellInFaceplatePoints) {
  struct Scale {
    float zoom;
    double scale;
  };
  struct Spot {
    Point at;  // in faceplate points
    std::optional<ControlId> heard_by;
  };
  const Spot spots[] = {
      {{23, 13}, NEAR}, {{153, 73}, FAR}, {{17, 13}, std::nullopt}, {{153, 67}, std::nullopt}, {{25, 15}, NEAR}};
  const std::string notes = "file://" + file("notes.txt", "not a preset") + "\r\n";
  for (const Scale& scale : {Scale{1, 1}, Scale{1.5f, 2}, Scale{2, 1.25}}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << scale.zoom << " scale " << scale.scale);
    const double physical = scale.zoom * scale.scale;
    // Away from the screen's corner, so that root and window coordinates differ.
    ASSERT_TRUE(make_parent(static_cast<std::uint32_t>(200 * physical), static_cast<std::uint32_t>(100 * physical), 37, 23));
    auto heard = std::make_shared<std::vector<ControlId>>();
    Bindings bindings;
    for (std::size_t i = 0; i < TARGETS.size(); ++i) bindings.push_back(std::make_unique<NotesDrops>(heard));
    auto cell = SharedCell<EditorState>::make(
        TARGET_LAYOUT, std::span<const ParamSpec>{}, std::move(bindings),
        std::make_unique<quillframe::testing::FakeLink>(std::make_shared<quillframe::testing::LinkRecord>()));
    const OpenOptions options{"Drops", 200, 100, scale.zoom, scale.scale};
    auto window = open_embedded(parent->id(), options, cell, faceplate_source(PLAIN));
    ASSERT_TRUE(window) << window.error();
    (*window)->show();
    const Pump pump = [&] { (*window)->tick(); };
    const std::uint32_t editor = editor_window();
    ASSERT_TRUE(run_until(pump, [&] { return parent->geometry(editor)->mapped; }));
    for (const Spot& spot : spots) {
      heard->clear();
      parent->move_to(editor, static_cast<std::int32_t>(std::lround(spot.at.x * physical)),
                      static_cast<std::int32_t>(std::lround(spot.at.y * physical)));
      EXPECT_EQ(drop_here(pump, parent->id(), editor, notes), false) << "a control hears it, but nothing takes it";
      const std::vector<ControlId> expected =
          spot.heard_by ? std::vector<ControlId>{*spot.heard_by} : std::vector<ControlId>{};
      EXPECT_EQ(*heard, expected) << "at " << spot.at.x << ", " << spot.at.y;
    }
  }
}

}  // namespace
}  // namespace quillframe::test
