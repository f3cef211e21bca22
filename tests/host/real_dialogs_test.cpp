// The installed zenity and kdialog take our argument vectors: on a private Xvfb, attached to a
// window of the test's own, zenity's text entry times out (exit status 5) instead of refusing an
// option (255), and each program's file dialogs open their windows for Import and Export, which
// the test closes as a user would (never waiting on a dialog that does not end).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "clap_host/private_display.h"
#include "clap_host/x11_parent.h"
#include "host/child_process.h"
#include "host/dialog_arguments.h"
#include "host/native_preset_io.h"
#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "model/param_knob.h"
#include "presets/temp_folder.h"
#include "host/stand_in.h"

namespace quillframe {
namespace {

using namespace std::chrono_literals;
using testing::within;

TEST(RealZenity, TakesTheArgumentVectors) {
  const char* path = std::getenv("PATH");
  const std::optional<std::string> zenity = find_program("zenity", path ? path : "");
  if (!zenity) GTEST_SKIP() << "zenity isn't installed (scripts/setup installs it)";
  std::string missing;
  const std::unique_ptr<test::PrivateDisplay> server = test::PrivateDisplay::start(320, 240, false, missing);
  if (!server) GTEST_SKIP() << missing;
  ::setenv("DISPLAY", server->name().c_str(), 1);
  auto parent = test::X11Parent::open(320, 240);
  ASSERT_TRUE(parent) << parent.error();
  const std::uint64_t window = (*parent)->window()->x11;

  std::vector<std::string> entry = entry_arguments("Quenbury", "Rename \xE2\x80\x9C" "a & <b>\xE2\x80\x9D", "it's $(x)", window);
  entry.emplace_back("--timeout=1");
  auto entry_child = ChildProcess::spawn(*zenity, entry, child_environment());
  ASSERT_TRUE(entry_child) << entry_child.error();

  const FileDialog save{"Export Preset", "Preset", {"preset"}, true, "/tmp/-x.preset"};
  const FileDialog open{"Import Presets", "Preset or library", {"preset", "presetbank"}, false, "/tmp/"};
  std::vector<ChildProcess> file_dialogs;
  for (const FileDialog* dialog : {&save, &open}) {
    auto child = ChildProcess::spawn(*zenity, file_dialog_arguments(DialogKind::Zenity, *dialog, window),
                                     child_environment());
    ASSERT_TRUE(child) << child.error();
    file_dialogs.push_back(std::move(*child));
  }

  std::optional<ChildEnd> end;
  ASSERT_TRUE(within(30s, [&] { return (end = entry_child->poll(4096)).has_value(); }));
  EXPECT_EQ(end->exit_code, 5);  // timed out; 255 would mean an option was refused
  // The file dialogs took their options too: a refusal would have ended them at once.
  for (ChildProcess& dialog : file_dialogs) {
    const std::optional<ChildEnd> early = dialog.poll(4096);
    EXPECT_FALSE(early.has_value()) << "exit status " << (early && early->exit_code ? *early->exit_code : -1);
  }
}

// The name a window shows: _NET_WM_NAME, else WM_NAME.
std::string window_name(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t net_wm_name) {
  for (const xcb_atom_t property : {net_wm_name, static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (!reply) continue;
    std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    if (!name.empty()) return name;
  }
  return {};
}

xcb_atom_t atom(xcb_connection_t* xcb, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return found;
}

// A window of the root, or of one of its children (a frame), whose name begins with `title`.
std::optional<xcb_window_t> window_titled(xcb_connection_t* xcb, std::string_view title) {
  const xcb_atom_t net_wm_name = atom(xcb, "_NET_WM_NAME");
  std::vector<xcb_window_t> look = {xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root};
  for (int depth = 0; depth < 2; ++depth) {
    std::vector<xcb_window_t> next;
    for (const xcb_window_t parent : look) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(xcb, xcb_query_tree(xcb, parent), nullptr);
      if (!tree) continue;
      const xcb_window_t* children = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (window_name(xcb, children[i], net_wm_name).starts_with(title)) {
          const xcb_window_t found = children[i];
          std::free(tree);
          return found;
        }
        next.push_back(children[i]);
      }
      std::free(tree);
    }
    look = std::move(next);
  }
  return std::nullopt;
}

// What a window manager sends when the user closes a window.
void ask_to_close(xcb_connection_t* xcb, xcb_window_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atom(xcb, "WM_PROTOCOLS");
  message.data.data32[0] = atom(xcb, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(xcb, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(xcb);
}

constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Gain", 0, 20, 0).id(1)};
constexpr std::array<Control, 1> CONTROLS = {{{{0, 0, 40, 40}, "gain", nullptr, ControlKind::knob(), 0}}};
constexpr Layout LAYOUT{CONTROLS, {}, {40, 40}};

Bindings one_knob() {
  Bindings list;
  list.push_back(std::make_unique<ParamKnob>(0, KnobFeel{}));
  return list;
}

// A real program, found alone on the search path (the other hidden), opens its dialog for
// Import and for Export: its window appears under the title we gave, no failure comes back
// while it is open, and closing it is a cancel.
void check_file_dialogs(const char* program_name, const char* package) {
  const char* path = std::getenv("PATH");
  const std::optional<std::string> program = find_program(program_name, path ? path : "");
  if (!program) GTEST_SKIP() << program_name << " isn't installed (scripts/setup installs the " << package << " package)";
  std::string missing;
  const std::unique_ptr<test::PrivateDisplay> server = test::PrivateDisplay::start(320, 240, false, missing);
  if (!server) GTEST_SKIP() << missing;
  ::setenv("DISPLAY", server->name().c_str(), 1);
  auto parent = test::X11Parent::open(320, 240);
  ASSERT_TRUE(parent) << parent.error();
  xcb_connection_t* xcb = xcb_connect(server->name().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(xcb));

  for (const bool is_export : {false, true}) {
    const std::string_view title = is_export ? "Export Preset" : "Import Presets";
    SCOPED_TRACE(std::string(title));
    testing::TempFolder folder;
    std::filesystem::create_symlink(*program, folder.path() / program_name);
    NativePresetIo io(DesktopSetup{(*parent)->window()->x11, folder.path().string(), folder.path().string()});
    EditorState editor{LAYOUT, TABLE, one_knob(), std::make_unique<testing::FakeLink>(std::make_shared<testing::LinkRecord>())};
    if (is_export) {
      io.export_file("Mine.preset", "name = Mine\n");
    } else {
      io.import_file(editor);
    }
    std::optional<IoEvent> event;
    std::optional<xcb_window_t> dialog;
    ASSERT_TRUE(within(40s, [&] {
      event = io.take_event();
      return event || (dialog = window_titled(xcb, title));
    })) << "no window titled " << title;
    ASSERT_FALSE(event.has_value()) << "the program failed before it showed a dialog";
    ask_to_close(xcb, *dialog);
    EXPECT_TRUE(within(20s, [&] {
      if (!event) event = io.take_event();
      return !window_titled(xcb, title).has_value();
    })) << "the dialog stayed open";
    within(500ms, [&] {
      if (!event) event = io.take_event();
      return false;
    });
    EXPECT_FALSE(event.has_value()) << "a closed dialog is a cancel";
  }
  xcb_disconnect(xcb);
}

TEST(RealDialogs, KdialogOpensItsFileDialogsAndAClosedOneIsACancel) { check_file_dialogs("kdialog", "kdialog"); }

TEST(RealDialogs, ZenityOpensItsFileDialogsAndAClosedOneIsACancel) { check_file_dialogs("zenity", "zenity"); }

}  // namespace
}  // namespace quillframe
