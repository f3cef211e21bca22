#pragma once
// EditorRequest: what a control's binding asks of the editor after its batch of control events:
// a menu, a panel or the browser to open, a tab to show, a preset operation, a level to match.
// Bindings post them through their edit; the view carries them out (editor/requests.h).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "model/edit.h"
#include "ui/control.h"

namespace quillframe {

struct EditorRequest {
  // The drop-down menu of a control's parameter.
  struct OpenMenu {
    ControlId control = 0;
    std::uint32_t param = 0;
    friend bool operator==(const OpenMenu&, const OpenMenu&) = default;
  };
  // The panel the editor state's factory makes for the control.
  struct OpenPanel {
    ControlId control = 0;
    friend bool operator==(const OpenPanel&, const OpenPanel&) = default;
  };
  // The page a tab control stands for.
  struct ShowTab {
    ControlId control = 0;
    friend bool operator==(const ShowTab&, const ShowTab&) = default;
  };
  struct OpenBrowser {
    friend bool operator==(const OpenBrowser&, const OpenBrowser&) = default;
  };
  struct StepPreset {
    bool forward = true;
    friend bool operator==(const StepPreset&, const StepPreset&) = default;
  };
  // Saves the current user preset in place, or asks for a name when it has no user place.
  struct SavePreset {
    friend bool operator==(const SavePreset&, const SavePreset&) = default;
  };
  struct SavePresetAs {
    friend bool operator==(const SavePresetAs&, const SavePresetAs&) = default;
  };
  struct InitPreset {
    friend bool operator==(const InitPreset&, const InitPreset&) = default;
  };
  struct RandomPreset {
    friend bool operator==(const RandomPreset&, const RandomPreset&) = default;
  };
  // Sets a gain-like parameter so that the level in a level slot meets a target in dB.
  struct MatchLevel {
    std::size_t slot = 0;
    std::uint32_t param = 0;
    float level_db = 0;
    friend bool operator==(const MatchLevel&, const MatchLevel&) = default;
  };

  std::variant<OpenMenu, OpenPanel, ShowTab, OpenBrowser, StepPreset, SavePreset, SavePresetAs, InitPreset,
               RandomPreset, MatchLevel>
      what;

  friend bool operator==(const EditorRequest&, const EditorRequest&) = default;
};

// The requests of one batch of control events, in the order they were posted.
class RequestQueue final : public RequestSink {
 public:
  void post(const EditorRequest& request) override { queue_.push_back(request); }
  // The queue's requests; the queue is left empty.
  std::vector<EditorRequest> take() { return std::exchange(queue_, {}); }

 private:
  std::vector<EditorRequest> queue_;
};

}  // namespace quillframe
