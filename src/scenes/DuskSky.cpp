/*
 * Draws the cloud sky with the Sky technique: the first callback sets matrices and textures, and
 * meshDraw then draws the dome or, if it is null, nothing.
 */
#include "scenes/DuskSky.h"

#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"

namespace vorna {

void drawDuskSky(EffectSet& effects, EffectId skyEffect, const DuskSky& sky, float t, const math::Matrix4& view,
                 const math::Matrix4& projection)
{
    effects.drawTechnique(
        skyEffect, "Sky",
        [&](fx::Effect& effect) {
            effect.setMatrix("World", math::rotationZ(0.045f * t));
            // The spin reaches the effect only through World; with the view's translation removed,
            // the dome gets no nearer as the camera moves.
            effect.setMatrix("WorldViewProj", math::scaling(500, 500, 500) * withoutTranslation(view) * projection);
            effect.setTexture("SkyTexture", sky.clouds);
            effect.setTexture("GradientTexture", sky.gradient);
            if (sky.secondLayer) {
                effect.setTexture("Sky2Texture", sky.clouds);
                effect.setTexture("Gradient2Texture", sky.gradient);
            }
            effect.setFloat("fTime", t);
            effect.setTexture("StarsTexture", sky.stars);
        },
        meshDraw(sky.dome));
}

}  // namespace vorna
