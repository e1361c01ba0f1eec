#pragma once

#include "drawables/PipeMesh.h"
#include "drawables/particles/ParticleSystem.h"
#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "platform/gfx/Device.h"
#include "scene/CameraPath.h"
#include "scene/RandomGenerator.h"
#include "scene/Scene.h"
#include "scenes/CreditsLayout.h"
#include "timing/KeyTrack.h"

#include <array>
#include <memory>
#include <vector>

namespace vorna {

// The second scene: a night landscape swept by a projected spotlight, bare trees growing, a black
// tower of rocks spiralling up, the three credits flickering in and out, two thin tubes between
// them, clouds and sparks around the tower and, at the end, a ring of glowing boxes.
class CreditsScene final : public Scene {
public:
    static constexpr int creditCount = credits::creditCount;
    static constexpr int treeCount = credits::treeCount;
    static constexpr int treeSlots = credits::treeSlots;
    static constexpr int rockCount = credits::rockCount;
    static constexpr int boxCount = credits::boxCount;
    static constexpr int groundParticles = credits::groundParticles;
    static constexpr int attractorParticles = credits::attractorParticles;
    static constexpr int cloudParticles = credits::cloudParticles;
    static constexpr int orbitParticles = credits::orbitParticles;
    static constexpr int tubePoints = credits::tubePoints;
    // The boxes rise after this much scene time.
    static constexpr float boxesStart = 68.0f;

    ~CreditsScene() override;

    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void rewind() override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void skipRender(const SceneContext& context, float time) override;

    const std::array<float, treeSlots>& treeAngles() const { return treeLayout_.angles; }
    const std::vector<float>& cloudCentres() const { return cloud_.centres; }
    const std::vector<float>& orbitCentres() const { return orbit_.centres; }
    const std::array<math::Matrix4, boxCount>& boxWorlds() const { return boxWorld_; }
    const gfx::TexturePtr& shadowTarget() const { return shadowTarget_; }

private:
    LoadResult createShadowTarget();
    LoadResult fillHiddenSystems(const SceneContext& context);
    void buildTubes(RandomGenerator& random);
    void fillClouds(const SceneContext& context);
    void fillOrbit(const SceneContext& context);
    // Points `system` at the particles' sources and lets it draw `count` of them.
    static void handTo(const credits::Particles& particles, ParticleSystem& system, int count);

    // The flicker of the credits in this frame: the scene's only draws from the shared
    // generator after load.
    void drawCreditLights(float t, RandomGenerator& random);
    void drawSky(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawTerrain(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawCredits(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawTrees(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawTubes(const math::Matrix4& view, const math::Matrix4& projection);
    void drawRocks(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawBoxes(float t, const math::Matrix4& view, const math::Matrix4& projection);

    std::unique_ptr<EffectSet> effects_;
    EffectId shadowEffect_;
    EffectId skyEffect_;
    EffectId terrainEffect_;
    EffectId creditEffect_;
    EffectId treeEffect_;
    EffectId feedbackEffect_;
    EffectId boxEffect_;
    EffectId pipeEffect_;
    EffectId rockEffect_;

    CameraPath viewer_;
    CameraPath spotlight_;

    MeshObject* terrain_ = nullptr;
    MeshObject* skyDome_ = nullptr;
    std::array<MeshObject*, creditCount> creditMeshes_{};
    std::array<credits::CreditLight, creditCount> creditLights_{};
    MeshObject* rock_ = nullptr;
    MeshObject* box_ = nullptr;
    std::array<MeshObject*, treeCount> trees_{};

    gfx::TexturePtr clouds_;
    gfx::TexturePtr gradient_;
    gfx::TexturePtr stars_;
    gfx::TexturePtr spotTexture_;
    gfx::TexturePtr gradientRandom_;
    gfx::VolumeTexturePtr volumeNoise_;
    gfx::TexturePtr shadowTarget_;
    gfx::SurfacePtr shadowSurface_;

    credits::Trees treeLayout_;

    std::array<math::Matrix4, boxCount> boxWorld_{};

    std::array<SplinePath, 2> pipeTracks_;
    std::array<std::unique_ptr<PipeMesh>, 2> pipes_;

    std::array<math::Matrix4, rockCount> rockWorld_{};

    ParticleSystem groundSystem_;
    ParticleSystem attractorSystem_;
    ParticleSystem cloudSystem_;
    ParticleSystem orbitSystem_;
    credits::Particles cloud_;
    credits::Particles orbit_;
};

}  // namespace vorna
