/*
 * Draws the water mesh with the "Reflective" technique, handing it the mirror pass's texture, the
 * normal map and matrices built from the caller's view and projection. The texture is used as it
 * stands, so the mirror pass has to be drawn beforehand.
 */
#include "scenes/MirrorWater.h"

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "scene/CameraPath.h"
#include "scenes/EffectDraws.h"
#include "scenes/MirrorPass.h"

namespace vorna {

void drawMirrorWater(const MirrorWater& water, const CameraPath& camera, float t, const math::Matrix4& view,
                     const math::Matrix4& projection)
{
    water.effects->drawTechnique(
        water.effect, "Reflective",
        [&](fx::Effect& effect) {
            const math::Matrix4 world = math::scaling(water.scale, water.scale, water.scale);
            // Row 3 of the inverted camera matrix is the eye's position. If the matrix has no
            // inverse, identity stands in and the eye falls to the origin.
            const math::Matrix4 eye = math::inverse(camera.cameraMatrix()).value_or(math::Matrix4::identity());
            effect.setMatrix("inv_view_matrix", math::inverse(view).value_or(math::Matrix4::identity()));
            effect.setMatrix("viewmatrix", view);
            effect.setVector("eye_position", {eye(3, 0), eye(3, 1), eye(3, 2), 1.0f});
            effect.setMatrix("WorldMatrix", world);
            effect.setTexture("ReflectiveTexture", water.mirror->texture());
            effect.setTexture("CloudNormalTexture", water.normals);
            effect.setMatrix("WorldView", world * view);
            effect.setMatrix("WorldViewProj", world * view * projection);
            effect.setFloat("fTime", t);
        },
        meshDraw(water.mesh));
}

}  // namespace vorna
