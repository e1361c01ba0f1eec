#pragma once

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "scene/CameraPath.h"
#include "scene/Scene.h"
#include "drawables/PipeMesh.h"
#include "drawables/particles/ParticleSystem.h"
#include "scenes/TubeSceneLayout.h"
#include "timing/KeyTrack.h"

#include <array>
#include <memory>
#include <vector>

namespace vorna {

// Flight through a huge glass tube of three nested layers scrolling at their own speeds: ten
// thin orange pipes stream towards the viewer, indigo stars rush past, a ring of bars flashes
// twice, an animated violet sky fills the back and a vignette frames it all. The camera shakes
// for a few beats near the end.
class TubeScene final : public Scene {
public:
    static constexpr int starCount = 2048;
    // Stars are moved and drawn only before this scene time.
    static constexpr float starsEnd = 82.0f;

    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void rewind() override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;

    const std::vector<float>& starCentres() const { return centres_; }
    const std::array<math::Matrix4, tube::barCount>& barMatrices() const { return barMatrices_; }
    // The vertical field of view of the last drawn frame, in degrees.
    float fieldOfView() const { return fieldOfView_; }

private:
    void createStars(const SceneContext& context);
    void createPipes(const SceneContext& context);
    void drawSky(const ScreenQuad& quad, float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawPipes(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawBars(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawTube(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawBorder(const ScreenQuad& quad, float t);

    std::unique_ptr<EffectSet> effects_;
    EffectId pipesEffect_;
    EffectId tubeEffect_;
    EffectId borderEffect_;
    EffectId skyEffect_;
    EffectId barsEffect_;
    CameraPath camera_;
    gfx::TexturePtr skySwirl_;
    gfx::TexturePtr skyGradient_;
    gfx::TexturePtr tubePattern_;
    gfx::TexturePtr vignette_;
    gfx::TexturePtr skyBase_;
    MeshObject* bar_ = nullptr;
    MeshObject* tubeLayer_ = nullptr;

    ParticleSystem stars_;
    std::vector<float> centres_;
    std::vector<float> homePositions_;
    std::vector<float> speeds_;
    std::vector<float> paramA_;

    std::array<math::Vector4, tube::pipeCount> pipeColours_{};
    std::array<SplinePath, tube::pipeCount> pipePaths_;
    std::array<std::unique_ptr<PipeMesh>, tube::pipeCount> pipes_;

    KeyTrack fovTrack_;
    KeyTrack pipeOffsetTrack_;
    KeyTrack pipeStartTrack_;
    KeyTrack pipeLengthTrack_;
    float fieldOfView_ = 90.0f;

    std::array<math::Matrix4, tube::barCount> barMatrices_{};
    // Added to the view's translation while the camera shakes; drawn in update so that frames
    // stepped without drawing take the same numbers from the shared generator.
    math::Vector3 shake_;
};

}  // namespace vorna
