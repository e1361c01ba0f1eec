#include "scenes/StarSky.h"

namespace vorna {

math::Matrix4 rotationOnly(math::Matrix4 view)
{
    view(3, 0) = 0.0f;
    view(3, 1) = 0.0f;
    view(3, 2) = 0.0f;
    return view;
}

void drawStarSky(EffectSet& effects, int skyEffect, MeshObject* dome, const gfx::TexturePtr& stars, float t,
                 const math::Matrix4& view, const math::Matrix4& projection)
{
    fx::Effect* effect = nullptr;
    const std::uint32_t passes = effects.begin(skyEffect, "Sky2", effect);
    if (effect != nullptr) {
        const math::Matrix4 world =
            math::scaling(250, 250, 250) * math::rotationX(0.045f * t) * math::rotationZ(0.075f * t);
        effect->setMatrix("World", world);
        effect->setMatrix("WorldViewProj", world * rotationOnly(view) * projection);
        effect->setFloat("fTime", t);
        effect->setTexture("SkyTexture", stars);
        // A faint blue nebula layer under a brighter, drifting layer of stars.
        effect->setVector("starPar1_1", {0.011764706f, 0.02745098f, 0.16470589f, 0.003921569f});
        effect->setVector("starPar1_2", {4.0f, 4.0f, 0.0f, 0.0f});
        effect->setVector("starPar2_1", {0.23529412f, 0.23529412f, 0.23529412f, 0.003921569f});
        effect->setVector("starPar2_2", {2.0f, 2.0f, 0.01f * t, 0.0f});
    }
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        effects.beginPass(skyEffect, pass);
        if (effect != nullptr && dome != nullptr) {
            dome->draw(*effect);
        }
        effects.endPass(skyEffect);
    }
    effects.end(skyEffect);
}

}  // namespace vorna
