#pragma once
// `--preset`: the values of a preset file or a factory preset, read with the plug-in's own
// preset reader, checked against the loaded plug-in's name and version and clamped to the
// ranges the plug-in reports, as parameter values for its ids.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "param_settings.h"
#include "presets/app_version.h"

namespace quenbury::render {

// The preset's text: a factory preset's when the argument names one ("GROUP/NAME"), else the
// file's.
quillframe::Result<std::string> preset_text(const std::string& argument);

// One value per parameter the plug-in reports: the preset's, clamped (and rounded when stepped),
// or the parameter's default when the preset has none.
quillframe::Result<std::vector<ParamValue>> preset_values(std::string_view text, std::span<const ParamInfo> params,
                                                          const quillframe::AppVersion& app);

// "Lo-Fi/Mono Crush  Both channels summed…", one line per factory preset.
std::string factory_list();

}  // namespace quenbury::render
