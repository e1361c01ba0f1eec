#pragma once

#include "engine/EffectSet.h"
#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"

namespace vorna {

class CameraPath;
class MeshObject;
class MirrorPass;

// What a mirror-water floor needs to be drawn: the "Reflective" effect, the water mesh at its
// scale, the ripple normals and the mirror pass whose picture it shows.
struct MirrorWater {
    EffectSet* effects = nullptr;
    EffectId effect;
    MeshObject* mesh = nullptr;
    float scale = 1.0f;
    gfx::TexturePtr normals;
    const MirrorPass* mirror = nullptr;
};

// Draws the water with the mirror's picture bent by the ripples, seen from `camera`.
void drawMirrorWater(const MirrorWater& water, const CameraPath& camera, float t, const math::Matrix4& view,
                     const math::Matrix4& projection);

}  // namespace vorna
