#pragma once

#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "scene/CameraPath.h"
#include "scene/Scene.h"
#include "drawables/particles/ParticleSystem.h"

#include <memory>
#include <vector>

namespace vorna {

// The opening: a moonlit sky, a field of soft clouds seen from a second camera that climbs
// through them, a black manta gliding across, and later the group's logo growing over it all.
class MantaScene final : public Scene {
public:
    static constexpr int particleCount = 1024;
    // The logo appears after this much scene time (8 pi beats).
    static constexpr float logoStart = 25.132742f;

    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void rewind() override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;

    const std::vector<float>& cloudSizes() const { return size_; }
    const std::vector<float>& cloudFades() const { return fade_; }
    const std::vector<float>& cloudCentres() const { return centres_; }

private:
    void drawSky(const ScreenQuad& quad, float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawManta(float t, const math::Matrix4& view, const math::Matrix4& projection);
    void drawLogo(const ScreenQuad& quad, float t);

    std::unique_ptr<EffectSet> effects_;
    EffectId skyEffect_;
    EffectId mantaEffect_;
    EffectId logoEffect_;
    CameraPath mantaCamera_;
    CameraPath cloudCamera_;
    MeshObject* manta_ = nullptr;
    gfx::TexturePtr moonSky_;
    gfx::TexturePtr moonShine_;
    gfx::TexturePtr logo_;
    math::Matrix4 mantaWorld_ = math::Matrix4::identity();
    ParticleSystem clouds_;
    std::vector<float> centres_;
    std::vector<float> fadeSeed_;
    std::vector<float> fade_;
    std::vector<float> sizeSeed_;
    std::vector<float> size_;
    std::vector<float> paramA_;
};

}  // namespace vorna
