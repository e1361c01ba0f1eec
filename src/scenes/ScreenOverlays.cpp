/*
 * Draws two full-screen overlays, each by running one technique over the context's shared screen
 * quad. Neither function keeps state: the textures, time and matrix or strength come from the
 * caller on each call, and the effect must already have been added to the given set.
 */
#include "scenes/ScreenOverlays.h"

#include "scenes/EffectDraws.h"

namespace vorna {

void drawWaterVeil(EffectSet& effects, EffectId veilEffect, const SceneContext& context, const gfx::TexturePtr& base,
                   const gfx::TexturePtr& light, float t, const math::Vector4& strength)
{
    effects.drawTechnique(
        veilEffect, "UnderWater",
        [&](fx::Effect& effect) {
            effect.setTexture("BaseTexture", base);
            effect.setTexture("Base2Texture", light);
            effect.setFloat("fTime", t);
            // The angle is t itself, so a full turn takes about 6.28 units of t.
            effect.setMatrix("WorldMatrix", math::rotationZ(t));
            effect.setVector("ampl2", strength);
        },
        screenQuadDraw(context.screenQuad, context.device));
}

void drawPictureFrame(EffectSet& effects, EffectId frameEffect, const SceneContext& context,
                      const gfx::TexturePtr& frame, float t, const math::Matrix4& world)
{
    effects.drawTechnique(
        frameEffect, "Border2",
        [&](fx::Effect& effect) {
            effect.setTexture("BaseTexture", frame);
            effect.setFloat("fTime", t);
            effect.setMatrix("WorldMatrix", world);
        },
        screenQuadDraw(context.screenQuad, context.device));
}

}  // namespace vorna
