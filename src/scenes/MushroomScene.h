#pragma once

#include "drawables/PathLine.h"
#include "drawables/particles/ParticleSystem.h"
#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "platform/math/Matrix.h"
#include "scene/CameraPath.h"
#include "scenes/CameraPathScene.h"
#include "timing/KeyTrack.h"

#include <array>
#include <memory>
#include <vector>

namespace vorna {

// Under a slowly turning star sky a burst of star sparks flies out and settles onto a large
// mushroom, one spark per mushroom vertex; the mushroom bulges, its skin starts to ripple and thin
// gills grow down from its cap while the camera flies past.
class MushroomScene final : public CameraPathScene {
public:
    static constexpr int gillCount = 128;
    static constexpr std::uint32_t gillPoints = 512;

    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;

    int particleCount() const { return particleCount_; }
    // Four floats per spark: where it is drawn, where it started, its drift per beat and its
    // mushroom vertex in mesh space.
    const std::vector<float>& particlePositions() const { return particlePositions_; }
    const std::vector<float>& cloudStart() const { return cloudStart_; }
    const std::vector<float>& cloudVelocity() const { return cloudVelocity_; }
    const std::vector<float>& surfacePoints() const { return surfacePoints_; }
    const math::Matrix4& mushroomTransform() const { return mushroomTransform_; }
    const PathLine& gill(int i) const { return *gillLines_[static_cast<std::size_t>(i)]; }

private:
    void scatterSparks(RandomGenerator& random);
    void growGillPaths(RandomGenerator& random);
    void drawMushroom(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawGills(const math::Matrix4& view, const math::Matrix4& projection);

    std::unique_ptr<EffectSet> effects_;
    EffectId skyEffect_;
    EffectId lineEffect_;
    EffectId mushEffect_;
    MeshObject* skyMesh_ = nullptr;
    MeshObject* mushroomMesh_ = nullptr;
    gfx::TexturePtr skyTexture_;
    gfx::TexturePtr normalTexture_;
    int particleCount_ = 0;
    ParticleSystem particles_;
    std::vector<float> particlePositions_;
    std::vector<float> cloudVelocity_;
    std::vector<float> cloudStart_;
    std::vector<float> surfacePoints_;
    std::vector<float> paramA_;
    math::Matrix4 mushroomTransform_ = math::Matrix4::identity();
    std::array<SplinePath, gillCount> gillPaths_;
    std::array<std::unique_ptr<PathLine>, gillCount> gillLines_;
};

// The envelopes of the mushroom scene over its local time t in beats.
namespace mushroom {

// Width of the mushroom: a quarter-beat bulge to 1.5 at t = 8, 1 otherwise.
float bulgeWidth(float t);
// Scaling by the bulge, a slow rocking about x and a fixed tilt about z.
math::Matrix4 transform(float t);
// How far spark `index` has eased from its cloud onto its vertex: 0 until it starts, 1 once it has
// settled (eight beats later, higher indices a little earlier).
float settleWeight(std::size_t index, float t);
// Half-size of every spark: 5.5 until t = 8, shrinking to nothing at t = 20.
float sparkSize(float t);
// Fraction of each gill drawn: growing from t = 8 to t = 24.
float gillReach(float t);
// Depth of the skin's ripple: 0 until t = 12, 16 from t = 20.
float rippleDepth(float t);

}  // namespace mushroom

}  // namespace vorna
