// Files dragged onto the editor window through XDND, by a small drag source in the test that
// finds its target as real sources do: the top-level under the pointer, its XdndProxy, or the
// XdndAware window below it.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "clap/adapter.h"
#include "editor/editor_state.h"
#include "presets/preset.h"
#include "quenbury/plugin.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;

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
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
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

  // Enter, offering text/uri-list among more than three types, then one position.
  void enter_and_move(const Target& to) {
    const xcb_atom_t types[] = {atom("text/plain"), atom("UTF8_STRING"), atom("STRING"), atom("text/uri-list")};
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, atom("XdndTypeList"), XCB_ATOM_ATOM, 32, 4, types);
    xcb_set_selection_owner(xcb_, window_, atom("XdndSelection"), XCB_CURRENT_TIME);
    send(to, "XdndEnter", (5u << 24) | 1u, 0, 0, 0);
    const std::uint32_t at = (static_cast<std::uint32_t>(root_x_) << 16) | static_cast<std::uint16_t>(root_y_);
    send(to, "XdndPosition", 0, at, XCB_CURRENT_TIME, atom("XdndActionCopy"));
  }

  // Answers a request for the list and reports XdndStatus and XdndFinished as they come.
  void serve(const std::string& uri_list) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
      const std::uint8_t type = event->response_type & 0x7f;
      if (type == XCB_CLIENT_MESSAGE) {
        const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message.type == atom("XdndStatus")) status = message.data.data32[1] & 1;
        if (message.type == atom("XdndFinished")) finished = message.data.data32[1] & 1;
      } else if (type == XCB_SELECTION_REQUEST) {
        const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
        xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target, 8,
                            static_cast<std::uint32_t>(uri_list.size()), uri_list.data());
        answer_selection(xcb_, request, request.property);
      }
      std::free(event);
    }
  }

  std::optional<bool> status;
  std::optional<bool> finished;

 private:
  xcb_connection_t* xcb_;
  const xcb_screen_t* screen_;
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

// Drags a URI list from the middle of the editor window and drops it; whether the drop was taken.
std::optional<bool> drag_and_drop(Session& s, const X11Parent& parent, std::uint32_t editor, const std::string& list) {
  parent.move_to(editor, 300, 60);
  DragSource source;
  const DragSource::Target target = source.find_target();
  EXPECT_EQ(target.window, parent.id()) << "the top-level under the pointer";
  EXPECT_EQ(target.send_to, editor) << "its proxy, the editor window";
  if (target.send_to == XCB_NONE) return std::nullopt;
  source.enter_and_move(target);
  pump_until(s, [&] {
    source.serve(list);
    return source.status.has_value();
  });
  EXPECT_EQ(source.status, true) << "a drag of files is accepted while it moves";
  source.send(target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
  pump_until(s, [&] {
    source.serve(list);
    return source.finished.has_value();
  });
  return source.finished;
}

TEST_F(WindowDrops, ADroppedPresetFileLoadsAndOtherFilesAreNotTaken) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  s->gui()->show(s->clap());
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  std::string text;
  {
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    text = (*state)->capture_preset("Dropped Pad").to_text((*state)->model().specs());
  }
  const std::string notes = file("notes.txt", "not a preset");
  EXPECT_TRUE(drag_and_drop(s, *parent, editor_window(), "file://" + notes + "\r\n")) << "the source hears the end";
  EXPECT_EQ(preset_name(*cell), "Init") << "a file that is no preset is not taken";
  const std::string elsewhere = "file://elsewhere" + notes + "\r\nfile:///a%00.preset\r\nhttp://x/y.preset\r\n";
  EXPECT_EQ(drag_and_drop(s, *parent, editor_window(), elsewhere), false) << "a list without a local file";

  const std::string preset = file("Dropped Pad.preset", text);
  const std::string list = "file://localhost" + folder_.string() + "/Dropped%20Pad.preset\r\n";
  EXPECT_EQ(drag_and_drop(s, *parent, editor_window(), list), true);
  EXPECT_EQ(preset_name(*cell), "Dropped Pad");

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

  std::string text;
  {
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    text = (*state)->capture_preset("Dropped Pad").to_text((*state)->model().specs());
  }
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

}  // namespace
}  // namespace quillframe::test
