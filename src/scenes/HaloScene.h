#pragma once

#include "drawables/PathLine.h"
#include "drawables/PipeMesh.h"
#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "platform/math/Matrix.h"
#include "scene/CameraPath.h"
#include "scenes/CameraPathScene.h"
#include "timing/KeyTrack.h"

#include <array>
#include <memory>

namespace vorna {

// In a deep blue fog under a star sky, glowing tubes grow along a bundle of random curves, thin
// rays fan out and three huge halo rings turn around everything, all seen through an underwater
// veil. Halfway through, the camera leaves its flight and rides the bundle's guide.
class HaloScene final : public CameraPathScene {
public:
    static constexpr int bundleSize = 12;  // the guide curve and the eleven tube curves
    static constexpr int tubeCount = bundleSize - 1;
    static constexpr int rayCount = 32;
    static constexpr std::uint32_t tubeRings = 1024;
    static constexpr std::uint32_t rayPoints = 512;
    // From this scene time on the view rides the guide curve.
    static constexpr float rideStart = 16.0f;

    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;

    // The view at scene time t: the flown camera as last evaluated, or the ride along the guide.
    math::Matrix4 view(float t);
    SplinePath& guide() { return bundlePaths_[0]; }
    const math::Vector4& bundleColour(int i) const { return bundleColours_[static_cast<std::size_t>(i)]; }
    const PipeMesh& tube(int k) const { return *tubes_[static_cast<std::size_t>(k)]; }
    const PathLine& ray(int i) const { return *rayLines_[static_cast<std::size_t>(i)]; }
    const CameraPath& camera() const { return camera_; }

private:
    void buildBundle(RandomGenerator& random);
    void buildRays(RandomGenerator& random);
    void drawTubes(float t, const math::Matrix4& viewProjection);
    void drawRays(const math::Matrix4& viewProjection);
    void drawRings(float t, const math::Matrix4& viewProjection);

    std::unique_ptr<EffectSet> effects_;
    EffectId skyEffect_;
    EffectId pipeEffect_;
    EffectId lineEffect_;
    EffectId overlayEffect_;
    EffectId haloEffect_;
    MeshObject* skyMesh_ = nullptr;
    MeshObject* haloMesh_ = nullptr;
    std::array<math::Vector4, bundleSize> bundleColours_{};
    std::array<SplinePath, bundleSize> bundlePaths_;
    std::array<std::unique_ptr<PipeMesh>, tubeCount> tubes_;
    std::array<SplinePath, rayCount> rayPaths_;
    std::array<std::unique_ptr<PathLine>, rayCount> rayLines_;
    gfx::TexturePtr skyTexture_;
    gfx::TexturePtr overlayTexture_;
    gfx::TexturePtr overlayTexture2_;
};

namespace halo {

// World matrix of halo ring k (0, 1, 2) at scene time t: a flat band widening from ring to ring,
// each turning about its own axis (x, y, z).
math::Matrix4 ringWorld(int k, float t);
// Fractions of the tubes and of the rays drawn at scene time t; the tubes run a little ahead.
float tubeReach(float t);
float rayReach(float t);

}  // namespace halo

}  // namespace vorna
