#pragma once

#include <array>
#include <string_view>

namespace vorna {

// Every effect file of the show's pack, in the order the scenes first ask for them (creation
// order of the scenes, the post-processing effect last).
inline constexpr std::array<std::string_view, 29> showEffectFiles = {
    "shadow_fx.cpp",     "sky_fx.cpp",        "splashdisc_fx.cpp", "mob_fx.cpp",        "oldmodel_fx.cpp",
    "particle_fx.cpp",   "feedback_fx.cpp",   "box_fx.cpp",        "pipes_fx.cpp",      "building_fx.cpp",
    "genericsky_fx.cpp", "reflective_fx.cpp", "greets_fx.cpp",     "transputki_fx.cpp", "border_fx.cpp",
    "planarsky_fx.cpp",  "manta_fx.cpp",      "group_fx.cpp",      "luolo_fx.cpp",      "lillu_fx.cpp",
    "statue_fx.cpp",     "canyon_fx.obj",     "underwater_fx.cpp", "thinline_fx.cpp",   "mushy_fx.cpp",
    "halo_fx.cpp",       "crossfade_fx.cpp",  "partly_fx.cpp",     "BrightPass_fx.cpp",
};

}  // namespace vorna
