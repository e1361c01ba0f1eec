#pragma once

#include "platform/fx/Effect.h"
#include "platform/gfx/Device.h"

#include <memory>
#include <string>

// Effects and textures made from members of the process-wide pack. Each object made for the
// first time advances the loading ring through the pack's progress callback.

namespace vorna {

// A new compilation of the member on every call; null when the member is missing or does not
// compile (the reason goes to stderr, naming the member).
std::unique_ptr<fx::Effect> loadPackEffect(gfx::Device& device, const std::string& name);

// The texture of that exact name, made once and shared; null when the member is missing or is
// not a readable image.
gfx::TexturePtr loadPackTexture(gfx::Device& device, const std::string& name);

}  // namespace vorna
