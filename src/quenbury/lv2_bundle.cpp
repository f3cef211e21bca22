// quenbury-lv2-bundle BUNDLE_DIR: writes the LV2 bundle's description of the product into the
// folder, at build time, so that the ports, the editor and the presets come from one record.

#include <cstdio>

#include "lv2/turtle.h"
#include "quenbury/plugin.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenbury-lv2-bundle BUNDLE_DIR\n");
    return 2;
  }
  const quillframe::Status written =
      quillframe::lv2::write_bundle_description(quenbury::QuenburyPlugin::record(), argv[1]);
  if (!written) {
    std::fprintf(stderr, "quenbury-lv2-bundle: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
