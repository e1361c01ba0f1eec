#pragma once

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"

namespace vorna {

// The slowly turning star dome of the mushroom and halo scenes ("Sky2" of "genericsky_fx.cpp"),
// centred on the camera: only the view's rotation applies to it.
void drawStarSky(EffectSet& effects, EffectId skyEffect, MeshObject* dome, const gfx::TexturePtr& stars, float t,
                 const math::Matrix4& view, const math::Matrix4& projection);

}  // namespace vorna
