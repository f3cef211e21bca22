/*
 * Copies the product record's texts into members and fills the C descriptor with pointers into
 * those copies, so what get() returns stays valid as long as the Descriptor lives.
 */
#include "clap/descriptor.h"

#include "base/diagnostic.h"

namespace quillframe {

Descriptor::Descriptor(const ProductRecord& record)
    : id_(record.id), name_(record.name), vendor_(record.vendor), version_(record.version) {
  if (id_.empty()) stop("the plug-in id must not be empty");
  if (name_.empty()) stop("the plug-in name must not be empty");
  for (auto feature : record.features) feature_texts_.emplace_back(feature);
  // Pointers are taken only once every text is in place, because growing the vector could move
  // them.
  for (const auto& text : feature_texts_) features_.push_back(text.c_str());
  // CLAP reads the feature list up to this null.
  features_.push_back(nullptr);
  descriptor_.clap_version = clap_abi::VERSION;
  descriptor_.id = id_.c_str();
  descriptor_.name = name_.c_str();
  descriptor_.vendor = vendor_.c_str();
  descriptor_.url = "";
  descriptor_.manual_url = "";
  descriptor_.support_url = "";
  descriptor_.version = version_.c_str();
  descriptor_.description = "";
  descriptor_.features = features_.data();
}

}  // namespace quillframe
