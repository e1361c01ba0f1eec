#pragma once

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "scene/CameraPath.h"
#include "scene/Scene.h"
#include "drawables/particles/ParticleSystem.h"
#include "scenes/FinaleLayout.h"
#include "timing/KeyTrack.h"

#include <array>
#include <memory>
#include <vector>

namespace vorna {

// The last scene: the dusk landscape of the credits seen through six cameras in turn, each
// change an 8-beat crossfade between two off-screen pictures; flickering trees shedding
// leaves, the rock tower, a black manta, two pale glows, a breathing brushwood vignette and,
// from the fourth camera, the title, which ends the show alone on black.
class FinaleScene final : public Scene {
public:
    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void rewind() override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void skipRender(const SceneContext& context, float time) override;
    // Clears the current target and draws the whole picture through camera `subScene` at scene
    // time t.
    void drawSubScene(const SceneContext& context, float t, int subScene);

    const finale::Trees& trees() const { return trees_; }
    const std::vector<finale::Leaves>& leaves() const { return leaves_; }
    const math::Matrix4& mantaWorld() const { return mantaWorld_; }

private:
    void drawCrossfade(const SceneContext& context, float t, const finale::Frame& frame);
    void drawSky(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawTerrain(float t, int subScene, const math::Matrix4& view, const math::Matrix4& projection);
    // Each tree's light fails at random from picture to picture: a draw per tree from the shared
    // generator every time a landscape is drawn, twice in a crossfade.
    void drawTreeLights(RandomGenerator& random);
    void drawTrees(RandomGenerator& random, float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawManta(float t, const math::Matrix4& view, const math::Matrix4& projection, math::Vector3 eye);
    void drawRocks(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawTitle(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawLeaves(float t, const math::Matrix4& viewProjection, math::Vector3 eye);
    void drawVignette(const ScreenQuad& quad, float t);

    std::unique_ptr<EffectSet> effects_;
    EffectId splashEffect_;
    EffectId mobEffect_;
    EffectId treeEffect_;
    EffectId crossfadeEffect_;
    EffectId pipesEffect_;
    EffectId skyEffect_;
    EffectId mantaEffect_;
    EffectId rockEffect_;
    EffectId thinLineEffect_;
    EffectId vignetteEffect_;
    std::array<CameraPath, finale::cameraCount> cameras_;

    MeshObject* rock_ = nullptr;
    MeshObject* title_ = nullptr;
    MeshObject* terrain_ = nullptr;
    MeshObject* skyDome_ = nullptr;
    MeshObject* manta_ = nullptr;
    std::array<MeshObject*, finale::treeCount> treeMeshes_{};
    std::array<bool, finale::treeCount> treeLit_{};
    gfx::TexturePtr stars_;
    gfx::TexturePtr clouds_;
    gfx::TexturePtr cloudNormals_;
    gfx::TexturePtr leafGradient_;
    gfx::TexturePtr vignette_;
    gfx::TexturePtr skyGradient_;
    gfx::TexturePtr terrainColour_;

    std::vector<math::Matrix4> rockWorld_;
    finale::Trees trees_;
    gfx::TexturePtr fadeTargetA_;
    gfx::TexturePtr fadeTargetB_;
    gfx::SurfacePtr fadeSurfaceA_;
    gfx::SurfacePtr fadeSurfaceB_;
    // With anti-aliasing the two pictures are drawn into these and resolved into the surfaces
    // above; null without.
    gfx::SurfacePtr fadeSamplesA_;
    gfx::SurfacePtr fadeSamplesB_;

    SplinePath mantaTrack_;
    math::Matrix4 mantaWorld_ = math::Matrix4::identity();

    std::array<ParticleSystem, finale::leafSystemCount> leafSystems_;
    std::vector<finale::Leaves> leaves_;
    std::array<math::Vector3, finale::leafSystemCount> leafCentres_;
    std::vector<finale::LeafOrder> drawOrder_;

    ParticleSystem farSprites_;
    std::array<float, 8> farCentres_{};
    std::array<float, 2> farParamA_{};
    std::array<float, 2> farSize_{};
    // The title is written in from its left end over 20 beats from beat 72, while the fifth
    // camera passes close by the word; the sweep follows the reading position the mesh carries
    // in texture u, so z and w stay 0.
    math::Vector4 titleGrow_{20.0f, 72.0f, 0.0f, 0.0f};
};

}  // namespace vorna
