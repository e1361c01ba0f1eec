#pragma once

#include "drawables/PipeMesh.h"
#include "drawables/particles/ParticleSystem.h"
#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "scene/CameraPath.h"
#include "scenes/CameraPathScene.h"
#include "scenes/CaveLayout.h"
#include "scenes/MirrorPass.h"

#include <array>
#include <memory>
#include <vector>

namespace vorna {

// A hollow of wet rock around mirror-still water, seen in hard-cut shots: a pale statue rises
// out of the water, two small soft creatures tumble overhead, hair-thin black pipes spiral
// through, dust fades in, and a metal frame closes round the picture. Rock, creatures, statue
// and dust are mirrored in the water.
class CaveScene final : public CameraPathScene {
public:
    LoadResult load(const SceneContext& context) override;
    void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;
    void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) override;

    const MirrorPass& mirror() const { return mirror_; }
    const CameraPath& camera() const { return camera_; }

private:
    void drawCave(float t, const math::Matrix4& viewProjection, bool mirrored);
    // Creatures and statue share placement, time and growth; only their colours differ.
    void setGrowingPose(fx::Effect& effect, float t, const cave::Pose& pose, const math::Matrix4& viewProjection) const;
    void drawCreatures(float t, const math::Matrix4& viewProjection, bool mirrored);
    void drawStatue(float t, const math::Matrix4& viewProjection, bool mirrored);
    void drawPipes(float t, const math::Matrix4& viewProjection);

    std::unique_ptr<EffectSet> effects_;
    EffectId caveEffect_;
    EffectId waterEffect_;
    EffectId creatureEffect_;
    EffectId statueEffect_;
    EffectId pipeEffect_;
    EffectId frameEffect_;
    MeshObject* cave_ = nullptr;
    MeshObject* water_ = nullptr;
    MeshObject* creature_ = nullptr;
    MeshObject* statue_ = nullptr;
    gfx::TexturePtr normals_;
    gfx::TexturePtr statueTexture_;
    gfx::TexturePtr frameTexture_;
    MirrorPass mirror_;
    ParticleSystem dust_;
    std::vector<float> dustHomes_;
    std::vector<float> dustCentres_;
    std::vector<float> dustVelocities_;
    std::array<math::Vector4, cave::pipeCount> pipeColours_{};
    std::array<SplinePath, cave::pipeCount> pipePaths_;
    std::array<std::unique_ptr<PipeMesh>, cave::pipeCount> pipes_;
    math::Matrix4 caveWorld_ = math::Matrix4::identity();
    std::array<cave::Pose, 2> creatures_{};
    cave::Pose statuePose_{};
};

}  // namespace vorna
