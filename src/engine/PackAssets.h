#pragma once

#include "platform/fx/Effect.h"
#include "platform/gfx/Device.h"

#include <memory>
#include <string>

// Effects and textures made from members of the process-wide pack. Each object made for the
// first time advances the loading ring through the pack's progress callback.

namespace vorna {

// A compiled effect, or why there is none: the rest of a sentence about the member, "is not in
// the data pack" or "failed to compile: " and the compiler's first line.
struct PackEffect {
    std::unique_ptr<fx::Effect> effect;
    std::string failure;
};

// A new compilation of the member on every call. A failure also goes to stderr with the
// compiler's whole message, which can run to several lines.
PackEffect loadPackEffect(gfx::Device& device, const std::string& name);

// The texture of that exact name, made once and shared; null when the member is missing or is
// not a readable image.
gfx::TexturePtr loadPackTexture(gfx::Device& device, const std::string& name);

}  // namespace vorna
