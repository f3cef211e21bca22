#pragma once
// Controller: routes outside changes into the model. Host updates are applied with source
// Host, so they are neither sent back to the engine nor recorded for undo.

#include "model/host_update.h"
#include "model/model.h"

namespace quillframe {

class Controller {
 public:
  // A Param update sets one value, a Values update loads every parameter and clears the undo
  // history. Pairs with an index outside the table or a value that is not finite are dropped.
  void handle_host(Model& model, const HostUpdate& update) const;
};

}  // namespace quillframe
