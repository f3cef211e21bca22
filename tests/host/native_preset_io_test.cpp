// The file dialogs through a stand-in zenity or kdialog: what each answer becomes, the argument
// vectors, exports that replace files whole, and dialogs that never answer.

#include "host/native_preset_io.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>

#include "base/overloaded.h"
#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "host/stand_in.h"
#include "model/param_knob.h"
#include "presets/outside_file.h"

namespace quillframe {

// GoogleTest finds this by argument-dependent lookup, which does not see into the unnamed
// namespace, so it has to stay outside it. Without it a failed comparison would not print the
// event's kind and text readably.
void PrintTo(const IoEvent& event, std::ostream* out) {
  std::visit(Overloaded{
                 [&](const IoEvent::Imported& e) { *out << "Imported " << ::testing::PrintToString(e.text); },
                 [&](const IoEvent::Exported& e) { *out << "Exported " << ::testing::PrintToString(e.file_name); },
                 [&](const IoEvent::Message& e) { *out << "Message " << ::testing::PrintToString(e.text); },
             },
             event.kind);
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::file_text;
using testing::put_file;
using testing::StandIn;
using testing::TempFolder;
using testing::within;

// The parent window's id, which has to come back in decimal as --attach=4194305 in the argument
// vectors below.
constexpr std::uint64_t PARENT = 4194305;

constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Gain", 0, 20, 0).id(1)};
constexpr std::array<Control, 1> CONTROLS = {{{{0, 0, 40, 40}, "gain", nullptr, ControlKind::knob(), 0}}};
constexpr Layout LAYOUT{CONTROLS, {}, {40, 40}};

// An editor state to hand to import_file.
struct Editor {
  // The list is filled with push_back because its elements are made as unique_ptr, which an
  // initializer list could not move in.
  static Bindings bindings() {
    Bindings list;
    list.push_back(std::make_unique<ParamKnob>(0, KnobFeel{}));
    return list;
  }
  EditorState state{LAYOUT, TABLE, bindings(), std::make_unique<testing::FakeLink>(std::make_shared<testing::LinkRecord>())};
};

// A stand-in's line that prints the path, quoted for the shell.
std::string answer(const fs::path& path) {
  std::string quoted;
  // A single quote can't be escaped inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s' once the outer quotes are on.
  for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  // The path is passed as an argument to %s, so a percent sign or backslash in it is not read as
  // part of the format.
  return "printf '%s\\n' '" + quoted + "'";
}

IoEvent message(std::string text) { return IoEvent{IoEvent::Message{std::move(text)}}; }

// The first event the dialog brings; none once it has ended without one (another dialog could
// be opened after it).
std::optional<IoEvent> outcome(NativePresetIo& io, const StandIn& stand_in, const std::function<void()>& open) {
  open();
  std::optional<IoEvent> event;
  const bool settled = within(10s, [&] {
    // The event is looked for before the run count, so a dialog that did bring one is not mistaken
    // for a silent one.
    if ((event = io.take_event())) return true;
    // A request made while a dialog is open is dropped, so a second recorded run means that the
    // first dialog is over and left no event. That is how a cancel is told from an answer still to
    // come, without waiting out the ten seconds.
    if (stand_in.runs() >= 2) return true;
    if (stand_in.runs() == 1) open();  // taken only once the first dialog is forgotten
    return false;
  });
  EXPECT_TRUE(settled);
  return event;
}

TEST(NativePresetIo, WhatAnImportDialogsAnswerBecomes) {
  TempFolder files;
  put_file(files.path() / "Warm.preset", "name = Warm\n");
  fs::create_directory(files.path() / "my presets");
  put_file(files.path() / "my presets" / "it's a \"bank\".presetbank", "# library\n");
  ::mkfifo((files.path() / "pipe.preset").c_str(), 0600);
  put_file(files.path() / "huge.preset", "");
  // One byte over the limit, the smallest size that must be refused; resizing saves writing a
  // megabyte of text.
  fs::resize_file(files.path() / "huge.preset", PRESET_FILE_LIMIT + 1);
  // The byte E9 is an accented e in Latin-1, but followed by a newline it is not valid UTF-8.
  put_file(files.path() / "latin1.preset", "name = Caf\xE9\n");

  struct Case {
    std::string behaviour;
    std::optional<IoEvent> expected;
  };
  const Case cases[] = {
      {answer(files.path() / "Warm.preset"), IoEvent{IoEvent::Imported{"name = Warm\n"}}},
      {answer(files.path() / "my presets" / "it's a \"bank\".presetbank"), IoEvent{IoEvent::Imported{"# library\n"}}},
      {"exit 1", std::nullopt},
      {"echo 'Gtk-WARNING: something minor' >&2; exit 1", std::nullopt},
      {"echo \"kdialog: Unexpected value after '--getopenfilename'.\" >&2; exit 1",
       message("Couldn't import: the file dialog failed")},
      {"echo \"kdialog: Unknown option 'x'.\" >&2; exit 1", message("Couldn't import: the file dialog failed")},
      {"echo 'Gtk-WARNING **: cannot open display: :9' >&2; exit 1", message("Couldn't import: the file dialog failed")},
      {"exit 0", std::nullopt},
      {"exit 3", message("Couldn't import: the file dialog failed (exit status 3)")},
      {"kill -9 $$", message("Couldn't import: the file dialog failed")},
      {"echo 'relative/path.preset'", message("Couldn't import: the file dialog's answer isn't a file path")},
      {"while :; do echo garbage; done", message("Couldn't import: the file dialog's answer isn't a file path")},
      {answer(files.path() / "pipe.preset"), message("Couldn't import: not a regular file")},
      {answer(files.path() / "huge.preset"), message("Couldn't import: larger than 1 MiB")},
      {answer(files.path() / "latin1.preset"), message("Couldn't import: not UTF-8 text")},
      {answer(files.path() / "gone.preset"), message("Couldn't import: No such file or directory")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    const StandIn stand_in("zenity", c.behaviour);
    Editor editor;
    NativePresetIo io(stand_in.setup(PARENT));
    EXPECT_EQ(outcome(io, stand_in, [&] { io.import_file(editor.state); }), c.expected);
    // An answer is handed over once, so nothing may follow the event, or the cancel, already seen.
    EXPECT_FALSE(io.take_event().has_value());
  }
}

TEST(NativePresetIo, AnExportWritesTheChosenFileAndNamesIt) {
  const StandIn stand_in("zenity", "printf '%s\\n' \"$here/out put/My preset.preset\"");
  fs::create_directory(stand_in.folder() / "out put");
  // The old text is longer than the new so that writing over it in place without truncating would
  // leave a tail, which the comparison below would catch.
  put_file(stand_in.folder() / "out put" / "My preset.preset", "old text that is longer than the new\n");
  NativePresetIo io(stand_in.setup());
  EXPECT_EQ(outcome(io, stand_in, [&] { io.export_file("My preset.preset", "name = Mine\n"); }),
            IoEvent{IoEvent::Exported{"My preset.preset"}});
  EXPECT_EQ(file_text(stand_in.folder() / "out put" / "My preset.preset"), "name = Mine\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(stand_in.folder() / "out put")) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"My preset.preset"});  // no temporary file left

  // A FIFO under the chosen name is replaced, never opened (which would wait for a reader).
  const StandIn onto_fifo("zenity", "printf '%s\\n' \"$here/pipe.preset\"");
  ::mkfifo((onto_fifo.folder() / "pipe.preset").c_str(), 0600);
  NativePresetIo fifo_io(onto_fifo.setup());
  EXPECT_EQ(outcome(fifo_io, onto_fifo, [&] { fifo_io.export_file("pipe.preset", "name = Pipe\n"); }),
            IoEvent{IoEvent::Exported{"pipe.preset"}});
  // Were the FIFO still there, this read could not return the text; getting it back shows that a
  // regular file took its place.
  EXPECT_EQ(file_text(onto_fifo.folder() / "pipe.preset"), "name = Pipe\n");
}

// An exported file always ends in its extension, so it can come back: added to a name typed
// without it, never replacing a file the dialog did not ask about.
TEST(NativePresetIo, AnExportedFileAlwaysEndsInItsExtension) {
  struct Case {
    std::string_view suggested;
    std::string_view typed;
    std::optional<std::string> written;  // none: refused, the old file kept
  };
  // The extension to enforce comes from the suggested name and is compared without regard to case,
  // so Mine.PRESET stays as typed. A different ending is kept and extended, as in Mine.txt.preset.
  // Typing Old leads to Old.preset, which exists and which the dialog never asked about, so the
  // export is refused.
  const Case cases[] = {
      {"Mine.preset", "Mine", "Mine.preset"},
      {"Mine.preset", "Mine.PRESET", "Mine.PRESET"},
      {"Mine.preset", "Mine.txt", "Mine.txt.preset"},
      {"All.presetbank", "bank", "bank.presetbank"},
      {"Mine.preset", "Old", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    const StandIn stand_in("zenity", "printf '%s\\n' \"$here/" + std::string(c.typed) + "\"");
    put_file(stand_in.folder() / "Old.preset", "old\n");
    NativePresetIo io(stand_in.setup());
    const std::optional<IoEvent> event = outcome(io, stand_in, [&] { io.export_file(c.suggested, "new\n"); });
    if (c.written) {
      EXPECT_EQ(event, IoEvent{IoEvent::Exported{*c.written}});
      EXPECT_EQ(file_text(stand_in.folder() / *c.written), "new\n");
      // Where the extension was added, the bare name must not exist as a second file.
      if (*c.written != c.typed) {
        EXPECT_FALSE(fs::exists(stand_in.folder() / c.typed)) << "nothing under the name as typed";
      }
    } else {
      EXPECT_EQ(event, message("Couldn't export: Old.preset is already there (choose it by that name to replace it)"));
    }
    // Checked after each row, so neither the refusal nor the successful exports may touch the
    // neighbouring file.
    EXPECT_EQ(file_text(stand_in.folder() / "Old.preset"), "old\n");
  }
}

TEST(NativePresetIo, AFailedExportLeavesTheOldFileAsItWas) {
  TempFolder files;
  const fs::path target = files.path() / "Keep.preset";
  put_file(target, "old\n");
  fs::create_directory(files.path() / "folder.preset");

  struct Case {
    fs::path chosen;
    std::string_view expected;
  };
  // Appending an empty component leaves a trailing slash and thus an empty file name, so the last
  // row gets a different message from the same folder without the slash.
  const Case cases[] = {
      {files.path() / "no such folder" / "x.preset", "Couldn't export: No such file or directory"},
      {files.path() / "folder.preset", "Couldn't export: Is a directory"},
      {files.path() / "folder.preset" / "", "Couldn't export: the chosen path names no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const StandIn stand_in("zenity", answer(c.chosen));
    NativePresetIo io(stand_in.setup());
    EXPECT_EQ(outcome(io, stand_in, [&] { io.export_file("x.preset", "new\n"); }), message(std::string(c.expected)));
  }

  // A write that runs out of room part way: in a child process limited to a few KiB a file, so
  // the stand-in still records itself but the export cannot be written.
  const StandIn stand_in("zenity", answer(target));
  // The file size limit applies to a whole process, and a lowered hard limit can't in general be
  // raised again, so it is set in a child and the test process keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The 64 KiB export is sixteen times this limit. Exceeding it normally kills the process with
    // SIGXFSZ; with that signal ignored, the write fails with EFBIG instead, which gives the "File
    // too large" text.
    const rlimit limit{4096, 4096};
    ::signal(SIGXFSZ, SIG_IGN);
    // The child reports through its exit status: 2 if the limit could not be set, 0 for the
    // expected message, 1 for another event or none. It leaves by _exit, so the destructors of
    // objects copied from the parent don't run and GoogleTest does not carry on in two processes.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    NativePresetIo io(stand_in.setup());
    io.export_file("Keep.preset", std::string(64 * 1024, 'x'));
    std::optional<IoEvent> event;
    // The result is not needed here: after a timeout the event is still empty, the comparison
    // fails and the child exits with 1.
    within(10s, [&] { return (event = io.take_event()).has_value(); });
    ::_exit(event == message("Couldn't export: File too large") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(file_text(target), "old\n");
  // Keep.preset and folder.preset are the two entries; a third would be a temporary file left
  // behind by the failed write.
  EXPECT_EQ(std::distance(fs::directory_iterator(files.path()), fs::directory_iterator()), 2);
}

TEST(NativePresetIo, TheDialogsArgumentVectors) {
  struct Case {
    std::string_view program;
    bool is_export;
    std::string_view file_name;
    std::vector<std::string> expected;  // with "{home}" for the home folder
  };
  // The title and filter of an export follow the extension of its file name: .presetbank gives
  // "Export User Presets" and the library filter. Names are cleaned first, so the slash and
  // control byte of a/b\x01.preset are gone. For kdialog the start path is a separate argument,
  // and the home folder in front keeps -x.preset from looking like an option.
  const Case cases[] = {
      {"zenity", true, "My preset.preset",
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Export Preset", "--filename={home}/My preset.preset",
        "--file-filter=Preset | *.preset", "--attach=4194305"}},
      {"zenity", true, "User presets.presetbank",
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Export User Presets",
        "--filename={home}/User presets.presetbank", "--file-filter=Preset library | *.presetbank", "--attach=4194305"}},
      {"zenity", true, "a/b\x01.preset",
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Export Preset", "--filename={home}/ab.preset",
        "--file-filter=Preset | *.preset", "--attach=4194305"}},
      {"zenity", false, "",
       {"--file-selection", "--title=Import Presets", "--filename={home}/",
        "--file-filter=Preset or library | *.preset *.presetbank", "--attach=4194305"}},
      {"kdialog", true, "-x.preset",
       {"--title=Export Preset", "--attach=4194305", "--getsavefilename", "{home}/-x.preset", "Preset (*.preset)"}},
      {"kdialog", false, "",
       {"--title=Import Presets", "--attach=4194305", "--getopenfilename", "{home}/",
        "Preset or library (*.preset *.presetbank)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::string(c.file_name));
    const StandIn stand_in(c.program, "exit 1");
    Editor editor;
    NativePresetIo io(stand_in.setup(PARENT));
    outcome(io, stand_in, [&] {
      if (c.is_export) {
        io.export_file(c.file_name, "bytes");
      } else {
        io.import_file(editor.state);
      }
    });
    std::vector<std::string> expected = c.expected;
    for (std::string& argument : expected) {
      if (const std::size_t at = argument.find("{home}"); at != std::string::npos) {
        argument.replace(at, 6, stand_in.home().string());
      }
    }
    EXPECT_EQ(stand_in.arguments(), expected);
  }
}

TEST(NativePresetIo, ZenityIsPreferredToKdialog) {
  const StandIn zenity("zenity", "exit 1");
  put_file(zenity.folder() / "kdialog", "#!/bin/sh\necho kdialog >> \"${0%/*}/runs\"\n");
  ::chmod((zenity.folder() / "kdialog").c_str(), 0755);
  NativePresetIo io(zenity.setup());
  outcome(io, zenity, [&] { io.export_file("x.preset", ""); });
  // Two lines, because the helper asks again once the first dialog was cancelled; both requests
  // went to zenity.
  EXPECT_EQ(file_text(zenity.folder() / "runs"), "run\nrun\n");
}

TEST(NativePresetIo, WithoutADialogProgramEachRequestSaysSo) {
  TempFolder empty;
  Editor editor;
  // The search path holds an empty folder and a relative element, so the lookup finds no program.
  // No dialog takes the slot, which is why both requests are answered, in the order they were
  // made.
  NativePresetIo io(DesktopSetup{PARENT, empty.path().string() + ":relative:", "/home"});
  io.import_file(editor.state);
  io.export_file("x.preset", "");
  EXPECT_EQ(io.take_event(), message("Couldn't import: no zenity or kdialog found"));
  EXPECT_EQ(io.take_event(), message("Couldn't export: no zenity or kdialog found"));
  EXPECT_FALSE(io.take_event().has_value());
}

TEST(NativePresetIo, ADialogThatNeverAnswersHoldsTheOnlySlotUntilTheServiceGoes) {
  // exec turns the shell into sleep under the same process id, so the number written to the file
  // is that of the process that must be ended later.
  const StandIn stand_in("zenity", "echo $$ > \"$here/pid\"; exec /bin/sleep 100");
  Editor editor;
  auto io = std::make_unique<NativePresetIo>(stand_in.setup());
  io->export_file("x.preset", "bytes");
  // The shell creates the file before echo writes to it, so waiting for existence alone could pass
  // an empty string to stoi, which would throw.
  ASSERT_TRUE(within(10s, [&] { return fs::exists(stand_in.folder() / "pid") && !file_text(stand_in.folder() / "pid").empty(); }));
  const pid_t dialog = std::stoi(file_text(stand_in.folder() / "pid"));
  io->import_file(editor.state);  // dropped: a dialog is open
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(io->take_event().has_value());
  // A second dialog started by mistake gets time to record its run before the count is checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(stand_in.runs(), 1);

  // The sleep would last 100 seconds by itself, so stopping within five shows that destroying the
  // service ended it.
  io.reset();
  EXPECT_TRUE(within(5s, [&] { return testing::has_stopped(dialog); }));
}

}  // namespace
}  // namespace quillframe
