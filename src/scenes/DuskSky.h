#pragma once

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"

namespace vorna {

// The turning cloud sky over the landscape of the credits and the finale ("Sky" of "sky_fx.cpp")
// on a dome centred on the camera.
struct DuskSky {
    MeshObject* dome = nullptr;
    gfx::TexturePtr clouds;
    gfx::TexturePtr gradient;
    gfx::TexturePtr stars;
    // The credits give the effect's second cloud layer the same pictures; the finale leaves it be.
    bool secondLayer = false;
};

void drawDuskSky(EffectSet& effects, EffectId skyEffect, const DuskSky& sky, float t, const math::Matrix4& view,
                 const math::Matrix4& projection);

}  // namespace vorna
