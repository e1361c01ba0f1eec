#pragma once

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "scene/CameraPath.h"
#include "scene/Scene.h"
#include "drawables/PipeMesh.h"
#include "drawables/particles/ParticleSystem.h"
#include "scenes/GreetingsLayout.h"
#include "scenes/MirrorPass.h"

#include <array>
#include <memory>
#include <vector>

namespace vorna {

// Greetings over black water: eight thick glowing pipes grow in from the
// distance, stars rise through the air, a thin haze of cloud puffs hangs
// overhead and seven greetings burn in one after another on a floating panel.
// The water shows all of it mirrored.
class GreetingsScene final : public Scene {
public:
    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void rewind() override;
    std::vector<float> carriedState() const override { return starCentres_; }
    void restoreCarriedState(const std::vector<float>& state) override { starCentres_ = state; }
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;

    const MirrorPass& mirror() const { return mirror_; }
    const std::vector<float>& starCentres() const { return starCentres_; }
    const PipeMesh& pipe(int index) const { return *pipes_[static_cast<std::size_t>(index)]; }

private:
    void drawSky(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawPipes(const math::Matrix4& viewProjection, bool mirrored);
    void drawLogos(float t, const math::Matrix4& worldViewProjection, float strength);
    void drawParticles(float t, const math::Matrix4& viewProjection, bool mirrored);

    std::unique_ptr<EffectSet> effects_;
    EffectId skyEffect_;
    EffectId waterEffect_;
    EffectId pipeEffect_;
    EffectId logoEffect_;
    CameraPath camera_;
    MeshObject* water_ = nullptr;
    MeshObject* sky_ = nullptr;
    MeshObject* panel_ = nullptr;
    gfx::TexturePtr skyGradient_;
    gfx::TexturePtr waterNormals_;
    gfx::TexturePtr skyStars_;
    gfx::TexturePtr logoNoise_;
    std::array<gfx::TexturePtr, greetings::logoCount> logoTextures_;
    MirrorPass mirror_;
    ParticleSystem stars_;
    std::vector<float> starCentres_;
    std::vector<float> startStarCentres_;  // where the stars drift from
    std::vector<float> starSpeeds_;
    ParticleSystem clouds_;
    std::vector<float> cloudCentres_;
    std::array<SplinePath, greetings::pipeCount> pipePaths_;
    std::array<std::unique_ptr<PipeMesh>, greetings::pipeCount> pipes_;
    math::Matrix4 panelWorld_ = math::Matrix4::identity();
};

}  // namespace vorna
