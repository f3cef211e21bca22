// The clipboard an editor window gives the editor: a paste from another X client's CLIPBOARD,
// and owners that answer too much, in pieces, in Latin-1 or never, each given up on quickly,
// with the events that came during the wait kept for the window.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "clap/adapter.h"
#include "editor/clipboard.h"
#include "editor/editor_state.h"
#include "editor/panels/save_as_dialog.h"
#include "editor/panels/save_as.h"
#include "host/x11_clipboard.h"
#include "host/x11_connection.h"
#include "quenbury/layout.h"
#include "quenbury/plugin.h"
#include "window_fixture.h"

// Two kinds of clipboard owner, an `xclip` process and an xcb connection with its own thread,
// offer text through the X server to the clipboard under test. Two tests reach that clipboard
// through an opened plugin window: one by the object the editor state hands out, the other by key
// presses into a panel. The last test builds it straight on a connection and then drains that
// connection's events. An owner must hold the selection before a read can succeed, so the tests
// retry, or make a round trip to the server first.
extern char** environ;

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;
using Clock = std::chrono::steady_clock;

// `xclip` owning the CLIPBOARD with a text for one paste, stopped by its pid when done.
class XclipOwner {
 public:
  // The text travels through a pipe that becomes the child's standard input. If the pipe or the
  // spawn fails, `pid_` is -1 and `started()` is false.
  explicit XclipOwner(const std::string& text) {
    int in[2];
    if (pipe(in) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    // The child must not hold a write end of its own input, or it would never see the end of the
    // text.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);  // xclip's "Waiting..." lines
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // `-quiet` keeps xclip in the foreground, so the spawned pid is the process that owns the
    // selection and the one the destructor can signal.
    char* const argv[] = {const_cast<char*>("xclip"), const_cast<char*>("-selection"), const_cast<char*>("clipboard"),
                          const_cast<char*>("-quiet"), const_cast<char*>("-loops"), const_cast<char*>("1"), nullptr};
    // A failed spawn leaves the pid unspecified, so -1 is put back for `started()` and the
    // destructor.
    if (posix_spawnp(&pid_, "xclip", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (write(in[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "short write";
    // xclip reads to the end of its input before it takes the selection, so nothing can be pasted
    // until this end is closed.
    close(in[1]);
  }
  ~XclipOwner() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // An xclip that has already served its paste stays a zombie until this wait, so the signal
    // above cannot hit a reused pid.
    waitpid(pid_, nullptr, 0);
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// The text of a clipboard once an owner has taken it (an owner takes it a moment after starting).
std::optional<std::string> paste_when_owned(Clipboard& clipboard) {
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < until) {
    // An empty optional means try again; a text that is present but has no characters would be
    // returned.
    if (std::optional<std::string> text = clipboard.text()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

class WindowClipboard : public WindowTest {};

TEST_F(WindowClipboard, PastesWhatAnotherClientOwnsAndIsEmptyAfterClosing) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  std::shared_ptr<Clipboard> clipboard;
  {
    // The borrow ends with this block and just the shared pointer is carried out, leaving the
    // state free for the paste and the close below.
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    clipboard = (*state)->clipboard();
  }
  ASSERT_TRUE(clipboard) << "the window gives the editor a clipboard";
  // Two-byte UTF-8 letters, quotes and a dollar name would each come back changed by a wrong
  // encoding or a shell's expansion.
  const std::string text = "Warm pad \xC3\xA9t\xC3\xA9 'quoted' $HOME";
  XclipOwner owner(text);
  ASSERT_TRUE(owner.started());
  EXPECT_EQ(paste_when_owned(*clipboard), text);

  s->gui()->destroy(s->clap());
  {
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    EXPECT_FALSE((*state)->clipboard()) << "the closed window's clipboard is taken back";
  }
  EXPECT_EQ(clipboard->text(), std::nullopt) << "a clipboard kept past its window is empty";
}

TEST_F(WindowClipboard, ControlVPastesTheXClipboardIntoTheSaveAsName) {
  const char* path = getenv("PATH");
  // Copied before `setenv`, which may invalidate the pointer from `getenv`.
  const std::string saved_path = path ? path : "";
  setenv("PATH", "/nonexistent", 1);  // no zenity: the name field edits in place
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  const bool opened = open_in(s);
  // Put back before the assertion, which would leave the test on failure, and before `XclipOwner`
  // searches PATH for xclip.
  setenv("PATH", saved_path.c_str(), 1);
  ASSERT_TRUE(opened) << s.host.log_text();
  ASSERT_TRUE(s->gui()->show(s->clap()));
  const std::uint32_t child = editor_window();
  ASSERT_TRUE(pump_until(s, [&] { return parent->geometry(child)->mapped; }));
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  // The factory runs later, while the window is pumped, so it shares this slot with the test. The
  // slot holds a plain pointer; the panel itself is owned by whoever receives the `unique_ptr`.
  auto dialog = std::make_shared<SaveAs*>(nullptr);
  {
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    (*state)->set_panel(quenbury::control::DISPLAY, [dialog](const EditorState& at) -> std::unique_ptr<Panel> {
      std::unique_ptr<SaveAs> made = save_as_dialog(at, {0, 0, 1290, 150}, std::nullopt);
      *dialog = made.get();
      return made;
    });
    (*state)->requests().post({EditorRequest::OpenPanel{quenbury::control::DISPLAY}});
  }
  ASSERT_TRUE(pump_until(s, [&] { return *dialog != nullptr && parent->focus() == child; }))
      << "the save-as dialog opens with its name field taking the keys";

  XclipOwner owner("Pasted Pad");
  ASSERT_TRUE(owner.started());
  // X keycodes start at 8, so 0 can stand for a key the layout lacks.
  const std::uint8_t control = parent->keycode_of(XKB_KEY_Control_L).value_or(0);
  const std::uint8_t v = parent->keycode_of(XKB_KEY_v).value_or(0);
  ASSERT_NE(control, 0);
  ASSERT_NE(v, 0);
  // Pressed again until the owner has taken the clipboard and the paste lands.
  EXPECT_TRUE(pump_until(s, [&] {
    // A search rather than a comparison, because repeated presses may paste more than once and the
    // name may hold other text.
    const bool pasted = (*dialog)->name().text().find("Pasted Pad") != std::string::npos;
    if (!pasted) {
      parent->key(control, true);
      parent->key(v, true);
      parent->key(v, false);
      parent->key(control, false);
    }
    return pasted;
  })) << (*dialog)->name().text();
  s->gui()->destroy(s->clap());
}

// How a stand-in owner answers a request for the clipboard.
enum class Answer { Text, Latin1Only, TooLong, Incr, Never };

// A CLIPBOARD owner on a connection and thread of its own. Before each answer it sends the
// requestor a client message, which the requestor must keep for its event loop.
class StandInOwner {
 public:
  explicit StandInOwner(Answer answer) : answer_(answer) {
    xcb_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(xcb_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
    window_ = xcb_generate_id(xcb_);
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    clipboard_ = atom("CLIPBOARD");
    incr_ = atom("INCR");
    xcb_set_selection_owner(xcb_, window_, clipboard_, XCB_CURRENT_TIME);
    // The reply comes after the server has handled the requests before it, so the selection is
    // owned before the test asks for it.
    std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
    thread_ = std::thread([this] { serve(); });
  }
  ~StandInOwner() {
    // Stop, join, then disconnect: the thread uses the connection until it is joined.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    xcb_disconnect(xcb_);
  }
  static constexpr std::uint32_t NUDGE = 0x51;  // the client message's first word

 private:
  xcb_atom_t atom(const char* name) { return intern_atom(xcb_, name); }
  void serve() {
    while (!stop_) {
      // Polling lets the loop notice `stop_`; a blocking wait could sleep on with no event to wake
      // it.
      xcb_generic_event_t* event = xcb_poll_for_event(xcb_);
      if (!event) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      // The mask drops the top bit, which marks events sent by another client.
      if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
        answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
      }
      std::free(event);
    }
  }
  void answer(const xcb_selection_request_event_t& request) {
    xcb_client_message_event_t nudge{};
    nudge.response_type = XCB_CLIENT_MESSAGE;
    nudge.format = 32;
    nudge.window = request.requestor;
    nudge.type = XCB_ATOM_WM_NAME;
    nudge.data.data32[0] = NUDGE;
    // Sent ahead of the answer on the same connection, so it reaches the requestor while that is
    // still waiting.
    xcb_send_event(xcb_, 0, request.requestor, 0, reinterpret_cast<const char*>(&nudge));
    if (answer_ == Answer::Never) {
      // Nothing later in this path would push the buffered message out.
      xcb_flush(xcb_);
      return;
    }
    xcb_atom_t property = request.property;  // None when only STRING is offered
    const std::string long_text(X11Clipboard::MAX_BYTES + 1, 'a');
    if (answer_ == Answer::Incr) {
      const std::uint32_t size = 1 << 20;
      // An INCR property announces a size, here 1 << 20 = 1048576 bytes, with the data to follow
      // in pieces. No pieces are sent.
      xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1, &size);
    } else if (answer_ == Answer::Latin1Only && request.target != XCB_ATOM_STRING) {
      // A property of None refuses the target. For the Latin-1 case to pass, the requestor must
      // ask again for STRING, which gets the bytes "caf" and E9, expected back as C3 A9 in UTF-8.
      property = xcb_atom_t{XCB_ATOM_NONE};
    } else {
      const std::string text = answer_ == Answer::TooLong   ? long_text
                               : answer_ == Answer::Latin1Only ? std::string("caf\xE9")
                                                                : std::string("Pad");
      // The data must be on the requestor's window before the notification tells it to look.
      xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                          static_cast<std::uint32_t>(text.size()), text.data());
    }
    answer_selection(xcb_, request, property);
  }

  Answer answer_;
  xcb_connection_t* xcb_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0, incr_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(WindowClipboard, TakesOnlyAShortWholeTextInTimeAndKeepsOtherEvents) {
  struct Case {
    const char* what;
    Answer answer;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"UTF8_STRING", Answer::Text, "Pad"},
      {"STRING, as Latin-1", Answer::Latin1Only, "caf\xC3\xA9"},
      {"more than a few KiB", Answer::TooLong, std::nullopt},
      {"an INCR transfer", Answer::Incr, std::nullopt},
      {"an owner that never answers", Answer::Never, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new connection for each case keeps one owner's leftover events out of the next case's
    // count.
    auto connection = X11Connection::open();
    ASSERT_TRUE(connection) << connection.error();
    X11Clipboard clipboard(**connection);
    StandInOwner owner(c.answer);
    const auto start = Clock::now();
    EXPECT_EQ(clipboard.text(), c.text);
    // The limit covers the whole call, so the Latin-1 case must fit both of its requests into it.
    EXPECT_LT(Clock::now() - start, X11Clipboard::WAIT + std::chrono::milliseconds(150)) << "a bounded wait";
    bool nudged = false;
    while (EventPtr event = (*connection)->poll_event()) {
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
      // Accumulated with `|=`, since other client messages may follow and a second request brings
      // a second nudge.
      nudged |= reinterpret_cast<xcb_client_message_event_t&>(*event).data.data32[0] == StandInOwner::NUDGE;
    }
    EXPECT_TRUE(nudged) << "the event that came during the wait is kept for the window";
  }
}

}  // namespace
}  // namespace quillframe::test
