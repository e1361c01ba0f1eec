#pragma once

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "platform/gfx/Device.h"
#include "scene/CameraPath.h"
#include "scene/RandomGenerator.h"
#include "scene/Scene.h"
#include "drawables/PipeMesh.h"
#include "drawables/particles/ParticleSystem.h"
#include "timing/KeyTrack.h"

#include <array>
#include <memory>
#include <vector>

namespace vorna {

namespace credits {

// What one credit looks like in a frame.
struct CreditLight {
    float diffuse = 0.0f;  // brightness of the letters
    float flash = 0.0f;  // random flash while it flickers in
};

}  // namespace credits

// The second scene: a night landscape swept by a projected spotlight, bare trees growing, a black
// tower of rocks spiralling up, the three credits flickering in and out, two thin tubes between
// them, clouds and sparks around the tower and, at the end, a ring of glowing boxes.
class CreditsScene final : public Scene {
public:
    static constexpr int creditCount = 3;
    static constexpr int treeCount = 26;
    // Angles are drawn for more slots than there are trees; the spare draws keep later layouts.
    static constexpr int treeSlots = 38;
    static constexpr int rockCount = 340;
    static constexpr int boxCount = 17;
    static constexpr int groundParticles = 2048;
    static constexpr int attractorParticles = 4;
    static constexpr int cloudParticles = 512;
    static constexpr int orbitParticles = 1024;
    static constexpr int tubePoints = 24;
    // The boxes rise after this much scene time.
    static constexpr float boxesStart = 68.0f;

    ~CreditsScene() override;

    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void rewind() override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void skipRender(const SceneContext& context, float time) override;

    const std::array<float, treeSlots>& treeAngles() const { return treeAngle_; }
    const std::vector<float>& cloudCentres() const { return cloud_.centres; }
    const std::vector<float>& orbitCentres() const { return orbit_.centres; }
    const std::array<math::Matrix4, boxCount>& boxWorlds() const { return boxWorld_; }
    const gfx::TexturePtr& shadowTarget() const { return shadowTarget_; }

private:
    // Per-particle sources of the cloud and orbit systems.
    struct Particles {
        std::vector<float> centres;  // four floats per particle
        std::vector<float> size;
        std::vector<float> fade;
        std::vector<float> paramA;
        std::vector<float> phase;  // cloud: fade, size; orbit: x, y, z
        std::vector<float> rate;

        // Zeroed centres and room for `count` particles with `motions` phases and rates each.
        void resize(std::size_t count, std::size_t motions);
        // Points `system` at these sources and lets it draw `count` particles.
        void handTo(ParticleSystem& system, int count) const;
    };

    LoadResult createShadowTarget();
    void placeTrees(RandomGenerator& random);
    LoadResult fillHiddenSystems(const SceneContext& context);
    void buildTubes(RandomGenerator& random);
    void buildRockTower();
    void fillClouds(const SceneContext& context);
    void fillOrbit(const SceneContext& context);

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

    std::array<math::Vector3, treeSlots> treePositions_{};
    std::array<float, treeSlots> treeAngle_{};
    std::array<math::Matrix4, treeCount> treeWorld_{};
    std::array<math::Vector4, treeCount> treeGrow_{};

    std::array<math::Matrix4, boxCount> boxWorld_{};

    std::array<SplinePath, 2> pipeTracks_;
    std::array<std::unique_ptr<PipeMesh>, 2> pipes_;

    std::vector<math::Vector3> rockPath_;
    std::array<math::Matrix4, rockCount> rockWorld_{};

    ParticleSystem groundSystem_;
    ParticleSystem attractorSystem_;
    ParticleSystem cloudSystem_;
    ParticleSystem orbitSystem_;
    Particles cloud_;
    Particles orbit_;
};

namespace credits {

// The world point every tower, box ring and particle cloud of the scene turns about.
inline constexpr math::Vector4 rockOffset{-3692.0f, 2109.0f, -299.0f, 0.0f};

// A credit that is gone at scene time `end`: dark until 14 beats before, then a random flicker for
// 3.75 beats (two draws from `random` per frame), a steady 0.6, and from 6 beats before its end a
// rise towards 0.9.
CreditLight creditLight(float t, float end, RandomGenerator& random);

// Box k of the ring that rises from scene time 68 on.
math::Matrix4 boxWorld(int k, float t);

// How many rocks of the tower stand at scene time t: ten more every beat, the first from t = -7.
int visibleRocks(float t);

}  // namespace credits

}  // namespace vorna
