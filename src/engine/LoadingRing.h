#pragma once

#include "platform/fx/Effect.h"
#include "platform/gfx/Device.h"

#include <memory>
#include <string>

namespace vorna {

// The white ring on black shown while the show loads; each step draws one more segment and
// presents the frame at once.
class LoadingRing {
public:
    // Null with the reason in `error` when a buffer or the ring's effect cannot be made.
    static std::unique_ptr<LoadingRing> create(gfx::Device& device, std::string& error);

    // Clears, draws the ring after `stepsDrawn` earlier steps and presents.
    void drawStep(int stepsDrawn);

private:
    LoadingRing(gfx::Device& device) : device_(device) {}

    gfx::Device& device_;
    gfx::VertexBufferPtr vertices_;
    gfx::IndexBufferPtr indices_;
    gfx::VertexDeclarationPtr declaration_;
    std::unique_ptr<fx::Effect> effect_;
};

// The ring's effect, built into the program.
extern const char* const loadingBarEffectText;

}  // namespace vorna
