#pragma once
// Edit: a short-lived handle through which one source changes the model. A control gesture is
// begin, any number of set or set_normalized, end; a click-like action is all three at once.
// An edit the editor makes also carries its bindings' requests to the editor. A parameter
// index outside the table stops the program.

#include <cstdint>
#include <span>

#include "model/edit_source.h"

namespace quillframe {

class Model;
// What a binding asks of the editor (editor/editor_request.h); the model only passes it on.
struct EditorRequest;

// Where the requests of an edit go: the editor that made it.
class RequestSink {
 public:
  virtual void post(const EditorRequest& request) = 0;

 protected:
  ~RequestSink() = default;
};

class Edit {
 public:
  Edit(Model& model, EditSource source, RequestSink* requests = nullptr)
      : model_(model), source_(source), requests_(requests) {}

  EditSource source() const { return source_; }
  // The values as they stand, this edit's changes included.
  const Model& model() const { return model_; }

  // Opens a gesture unless one is open; the first opener keeps its start value and ownership.
  void begin(std::uint32_t index);
  // Sets a plain value, clamped and rounded as its ParamSpec does; an unchanged value logs nothing.
  void set(std::uint32_t index, float value);
  // Sets the value at a 0..1 position.
  void set_normalized(std::uint32_t index, float position);
  // Closes the gesture; a Ui gesture that changed the value becomes an undo change.
  void end(std::uint32_t index);
  // One gesture to the parameter's default.
  void reset(std::uint32_t index);
  // Applies one plain value per parameter, in index order, as one undo step.
  void group(std::span<const float> values);
  // Asks the editor for something only it can do (open a menu, show a tab, ...), after the
  // current batch of control events; an edit made outside an editor has nobody to ask.
  void post(const EditorRequest& request);

 private:
  Model& model_;
  EditSource source_;
  RequestSink* requests_;
};

}  // namespace quillframe
