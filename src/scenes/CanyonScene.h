#pragma once

#include "drawables/particles/ParticleSystem.h"
#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "scene/CameraPath.h"
#include "scene/RandomGenerator.h"
#include "scenes/CameraPathScene.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vorna {

// The placement rules of the canyon, kept apart from drawing so they can be checked alone.
namespace canyon {

inline constexpr int causticsFrames = 64;
inline constexpr int segmentSlots = 100;  // numbers -50 .. 49 on each side
inline constexpr int firstSegment = -50;
inline constexpr int planktonCount = 4096;

// Keys the camera's flight along the canyon and finalises the path.
void buildCamera(CameraPath& camera);

// The caustics frame shown at scene time t: twelve frames a beat, looping.
int causticsFrame(float t);

struct SegmentPlacement {
    float offset;  // travel along x, wrapped into [-1000, 1000]
    float z;       // sideways swing of the canyon's course
    float xScale;  // every other segment is mirrored
};

// Where segment `number` of `side` (0 or 1) stands at scene time t; nothing when it lies in the half of the
// loop that is not drawn.
std::optional<SegmentPlacement> placeSegment(int number, int side, float t);

// Plankton that drifted out of its box comes back in from the far side.
void wrapPlankton(float& x, float& y, float& z);

// Home positions and velocities (four floats per particle) drawn from `random`, six draws per particle.
void scatterPlankton(RandomGenerator& random, int count, std::vector<float>& homes, std::vector<float>& velocities);

}  // namespace canyon

// Under water: the camera follows a group of mantas along an endless canyon built from one repeated segment,
// caustics playing over the rock, plankton drifting in the fog, a statue standing in the canyon, a veil of
// light and a brushwood frame over it all.
class CanyonScene final : public CameraPathScene {
public:
    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;

    const std::vector<float>& planktonCentres() const { return centres_; }

private:
    // The light, fog and caustics the canyon walls and the mantas share; only their colour differs.
    void setWaterLight(fx::Effect& effect, float t, const math::Vector4& diffuse,
                       const gfx::TexturePtr& caustics) const;
    void drawCanyon(float t, const math::Matrix4& viewProjection, const gfx::TexturePtr& caustics);
    void drawMantas(float t, const math::Matrix4& viewProjection, const gfx::TexturePtr& caustics);
    void drawStatue(float t, const math::Matrix4& viewProjection);

    std::unique_ptr<EffectSet> effects_;
    EffectId canyonEffect_;
    EffectId mantaEffect_;
    EffectId veilEffect_;
    EffectId statueEffect_;
    EffectId borderEffect_;
    MeshObject* segment_ = nullptr;
    MeshObject* manta_ = nullptr;
    MeshObject* statue_ = nullptr;
    std::array<gfx::TexturePtr, canyon::causticsFrames> caustics_;
    gfx::TexturePtr veilGradient_;
    gfx::TexturePtr veilLight_;
    gfx::TexturePtr statueTexture_;
    gfx::TexturePtr frame_;
    math::Matrix4 leadMantaWorld_ = math::Matrix4::identity();
    std::array<math::Matrix4, 3> mantaWorlds_{};
    math::Vector4 fogPos_{15.0f, 500.0f, 0.0f, 0.0f};
    ParticleSystem plankton_;
    std::vector<float> homePositions_;
    std::vector<float> centres_;
    std::vector<float> velocities_;
    std::vector<float> paramA_;
};

}  // namespace vorna
