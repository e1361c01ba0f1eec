/*
 * Draws a textured dome that turns with t and stays centred on the eye, so the camera can never
 * get nearer to it. All motion is computed from t, and no state is kept between calls.
 */
#include "scenes/StarSky.h"

#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"

namespace vorna {

void drawStarSky(EffectSet& effects, EffectId skyEffect, MeshObject* dome, const gfx::TexturePtr& stars, float t,
                 const math::Matrix4& view, const math::Matrix4& projection)
{
    effects.drawTechnique(
        skyEffect, "Sky2",
        [&](fx::Effect& effect) {
            const math::Matrix4 world =
                math::scaling(250, 250, 250) * math::rotationX(0.045f * t) * math::rotationZ(0.075f * t);
            effect.setMatrix("World", world);
            // Only the projected position uses the view without its translation. The dome is
            // scaled by 250 and would otherwise be left behind as the camera travels.
            effect.setMatrix("WorldViewProj", world * withoutTranslation(view) * projection);
            effect.setFloat("fTime", t);
            effect.setTexture("SkyTexture", stars);
            // A faint blue nebula layer under a brighter, drifting layer of stars.
            effect.setVector("starPar1_1", {0.011764706f, 0.02745098f, 0.16470589f, 0.003921569f});
            effect.setVector("starPar1_2", {4.0f, 4.0f, 0.0f, 0.0f});
            effect.setVector("starPar2_1", {0.23529412f, 0.23529412f, 0.23529412f, 0.003921569f});
            // The third component grows by 0.01 per unit of t, reaching 0.5 at t = 50.
            effect.setVector("starPar2_2", {2.0f, 2.0f, 0.01f * t, 0.0f});
        },
        meshDraw(dome));
}

}  // namespace vorna
