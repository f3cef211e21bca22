#pragma once
// The one plug-in descriptor an entry hands out, owning the texts it points to.

#include <string>
#include <vector>

#include "clap/clap_api.h"
#include "clap/product.h"

namespace quillframe {

class Descriptor {
 public:
  // An empty id or name is a programming error in the product record.
  explicit Descriptor(const ProductRecord& record);
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  const clap_plugin_descriptor_t* get() const { return &descriptor_; }

 private:
  std::string id_, name_, vendor_, version_;
  std::vector<std::string> feature_texts_;
  std::vector<const char*> features_;
  clap_plugin_descriptor_t descriptor_{};
};

}  // namespace quillframe
