#pragma once

#include "engine/EffectSet.h"
#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"
#include "scene/SceneContext.h"

namespace vorna {

// The full-screen passes several scenes lay over their picture, differing only in their inputs.

// The turning light of the water surface ("UnderWater"): `base` and `light` blended as `strength`
// says, turned by `t` radians.
void drawWaterVeil(EffectSet& effects, EffectId veilEffect, const SceneContext& context, const gfx::TexturePtr& base,
                   const gfx::TexturePtr& light, float t, const math::Vector4& strength);

// The picture frame ("Border2"), scaled by `world` so that it breathes.
void drawPictureFrame(EffectSet& effects, EffectId frameEffect, const SceneContext& context,
                      const gfx::TexturePtr& frame, float t, const math::Matrix4& world);

}  // namespace vorna
