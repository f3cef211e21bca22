// The editor state's random presets: a seed drawn from the session's generator, and the preset
// of a seed, the same every time.

#include "editor/editor_state.h"
#include "model/param.h"

namespace quillframe {
namespace {

// A continuous parameter, or a stepped one without labels, takes a uniform knob position; a
// discrete one with n positions one of its n values.
float random_value(const ParamSpec& spec, RandomDraws& draws) {
  const std::size_t positions = spec.kind == ParamKind::Toggle ? 2 : spec.label_count();
  if (spec.kind == ParamKind::Continuous || positions == 0) return spec.denormalize(draws.next_position());
  return spec.clamp(spec.min + static_cast<float>(draws.next() % positions));
}

bool redraw_by_coin(std::uint64_t& sequence) {
  sequence = xorshift_step(sequence);
  // The top 24 bits of the output as a fraction of 2^24, below one half.
  return (star_output(sequence) >> 40) < (std::uint64_t{1} << 23);
}

}  // namespace

void EditorState::randomise_preset() {
  SeedDraw draw = draw_seed(presets_.rng_state);
  presets_.rng_state = draw.next_state;
  Seed seed = draw.seed;
  if (presets_.bucket_hook) {
    if (presets_.last_bucket == presets_.bucket_hook(seed) && redraw_by_coin(draw.sequence)) {
      draw.sequence = xorshift_step(draw.sequence);
      seed = Seed{static_cast<std::uint32_t>(star_output(draw.sequence) & Seed::MASK)};
    }
    presets_.last_bucket = presets_.bucket_hook(seed);
  }
  randomise_preset_seeded(seed);
}

void EditorState::randomise_preset_seeded(Seed seed) {
  RandomDraws draws(Seed{seed.value & Seed::MASK});
  const std::span<const ParamSpec> specs = model_.specs();
  RandomValues random;
  if (presets_.randomiser) {
    std::vector<float> defaults;
    for (const ParamSpec& spec : specs) defaults.push_back(spec.default_value);
    random = presets_.randomiser(draws, model_.values(), defaults);
  } else {
    for (const ParamSpec& spec : specs) random.values.push_back(random_value(spec, draws));
    random.name = "Random";
  }
  Preset preset;
  preset.name = std::move(random.name);
  preset.comment = random.label.value_or("Random") + ", seed " + Seed{seed.value & Seed::MASK}.display();
  for (std::size_t i = 0; i < specs.size() && i < random.values.size(); ++i) {
    preset.values.emplace_back(specs[i].id_value(), random.values[i]);
  }
  load_preset(preset);
  presets_.place.reset();
  presets_.folder_hint = std::move(random.folder_hint);
}

}  // namespace quillframe
