// quenbury-painter <folder>: paints the faceplate and the sprite layers at every pixel density
// and writes them into the folder as <picture>_<scale>.png and <skin>_<layer>_<scale>.png, and
// the program's icon as icon_<size>.png.

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "faceplate.h"
#include "lettering.h"
#include "panel_layout.h"
#include "sprites.h"

namespace quenbury::art {
namespace {

struct Density {
  double scale;
  std::string_view suffix;
};
// Every physical scale the editor shows (zoom x display scale up to 4) draws from one of these
// at least as large, so art is only ever scaled down at run time.
constexpr std::array DENSITIES{Density{1.0, "1x"}, Density{1.5, "1_5x"}, Density{2.0, "2x"}, Density{3.0, "3x"},
                               Density{4.0, "4x"}};

using LayerPainter = void (*)(const Canvas&, const Lettering&, int layer);

struct Picture {
  std::string_view name;
  double width, height;
  int first_layer;
  int layers;  // 0: a single picture without a layer number
  LayerPainter paint;
};

// The three-way lever's first and last positions are the two-way lever's images, so only its
// middle one is painted here.
constexpr std::array PICTURES{
    Picture{"faceplate", FACEPLATE_WIDTH, FACEPLATE_HEIGHT, 0, 0,
            [](const Canvas& c, const Lettering& l, int) { paint_faceplate(c, l); }},
    Picture{"knob", KNOB_SIZE, KNOB_SIZE, 0, 1 + KNOB_BODY_LAYERS,
            [](const Canvas& c, const Lettering&, int layer) { paint_knob(c, layer); }},
    Picture{"button", BUTTON_SIZE, BUTTON_SIZE, 0, 2,
            [](const Canvas& c, const Lettering&, int layer) { paint_button(c, layer); }},
    Picture{"toggle2", LEVER_SIZE, LEVER_SIZE, 0, 2,
            [](const Canvas& c, const Lettering&, int layer) {
              paint_lever(c, layer == 0 ? LeverPosition::Down : LeverPosition::Up);
            }},
    Picture{"toggle3", LEVER_SIZE, LEVER_SIZE, 1, 1,
            [](const Canvas& c, const Lettering&, int) { paint_lever(c, LeverPosition::Middle); }},
};

// The program's icon in the sizes desktops look for.
constexpr std::array ICON_SIZES{16, 24, 32, 48, 64, 128, 256};

bool paint_icons(const std::string& folder) {
  for (const int size : ICON_SIZES) {
    const Canvas canvas(ICON_SIZE, ICON_SIZE, size / ICON_SIZE);
    paint_icon(canvas);
    const std::string file = folder + "/icon_" + std::to_string(size) + ".png";
    if (auto written = canvas.write_png(file); !written) {
      std::fprintf(stderr, "quenbury-painter: %s\n", written.error().c_str());
      return false;
    }
  }
  return true;
}

bool paint_all(const std::string& folder) {
  if (!paint_icons(folder)) return false;
  const Lettering lettering;
  for (const Density& density : DENSITIES) {
    for (const Picture& picture : PICTURES) {
      const int count = picture.layers == 0 ? 1 : picture.layers;
      for (int layer = picture.first_layer; layer < picture.first_layer + count; ++layer) {
        std::string file = folder + "/" + std::string(picture.name) + "_";
        if (picture.layers != 0) file += std::to_string(layer) + "_";
        file += std::string(density.suffix) + ".png";
        const Canvas canvas(picture.width, picture.height, density.scale);
        picture.paint(canvas, lettering, layer);
        if (auto written = canvas.write_png(file); !written) {
          std::fprintf(stderr, "quenbury-painter: %s\n", written.error().c_str());
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace
}  // namespace quenbury::art

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenbury-painter <output folder>\n");
    return 2;
  }
  return quenbury::art::paint_all(argv[1]) ? 0 : 1;
}
