#pragma once

#include "engine/MeshObject.h"
#include "engine/ScreenQuad.h"
#include "platform/fx/Effect.h"

// The draw steps most techniques of the scenes end with, for EffectSet::drawTechnique and
// drawObjects.

namespace vorna {

// Draws `mesh` inside the pass. A model missing from the pack is skipped rather than failing the
// show; the step ignores drawObjects' object index, so the same helper serves both callers.
inline auto meshDraw(MeshObject* mesh)
{
    return [mesh](fx::Effect& effect, auto...) {
        if (mesh != nullptr) {
            mesh->draw(effect);
        }
    };
}

// Draws the full-screen quad inside the pass, for overlays and post effects.
inline auto screenQuadDraw(const ScreenQuad& quad, gfx::Device& device)
{
    return [&quad, &device](fx::Effect&) { quad.draw(device); };
}

}  // namespace vorna
