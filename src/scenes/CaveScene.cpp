/*
 * Draws a cave around mirror water, as a mirrored pass and then the direct picture. load fetches
 * the meshes, effects and textures and takes the random layout from the shared generator, the dust
 * first and then the pipes. update moves the camera and works out poses, dust positions and pipe
 * lengths for the scene time; render reads what update left in the members, so it has to follow
 * update within a frame. One set of draw methods serves both passes and is told by a flag which
 * technique to pick.
 */
#include "scenes/CaveScene.h"

#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"
#include "scenes/EffectDraws.h"
#include "scenes/MirrorWater.h"
#include "scenes/SceneMaths.h"
#include "scenes/ScreenOverlays.h"

#include <cmath>

namespace vorna {

namespace {

// In radians, about 100 degrees; render uses it as the field of view of the camera's projection.
constexpr float fieldOfView = 1.7453278f;

// The w of 1 marks a position rather than a direction, so a translation would act on it.
math::Vector4 point(math::Vector3 v) { return {v.x, v.y, v.z, 1.0f}; }

}  // namespace

// Stops at the first failure of the effects or the mirror target and returns that error; a dust
// system that cannot be built is reported and passed over. The water's transform is set here once,
// while the cave's is set again in update.
LoadResult CaveScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    buildCameraPath(camera_, cave::cameraKeys());

    cave_ = context.assets.mesh("luolo.X");
    if (const LoadResult loaded = effects_->add({{caveEffect_, "luolo_fx.cpp"},
                                                 {waterEffect_, "reflective_fx.cpp"},
                                                 {creatureEffect_, "lillu_fx.cpp"},
                                                 {statueEffect_, "statue_fx.cpp"},
                                                 {pipeEffect_, "pipes_fx.cpp"},
                                                 {frameEffect_, "border_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }
    normals_ = context.assets.texture("cloudnormal.dds");
    statueTexture_ = context.assets.texture("luolo2.jpg");
    // The mirror target has to exist before render, which opens its first pass on it; hence a
    // failure here ends the load.
    if (LoadResult mirror = mirror_.create(*device); !mirror.ok()) {
        return mirror;
    }
    water_ = context.assets.mesh("plane.x");
    if (water_ != nullptr) {
        water_->setTransform(math::Matrix4::identity());
    }

    // A reference to the shared generator: each draw moves it on for whoever draws next. Keep the
    // order of dust and then pipes, and the number of draws, or the later layouts change.
    RandomGenerator& random = context.random;
    // The cave is whole without its dust: a system that cannot be built draws nothing.
    reportAndGoOn(dust_.create(context, *effects_, cave::dustCount, "smoothparticle.jpg", 0));
    dust_.setSizeAll(0.25f);
    dust_.setCount(cave::dustCount);
    // A starting colour only: update replaces it with the faded dustColour in each frame.
    dust_.setAmplitude(132.0f / 255.0f, 150.0f / 255.0f, 62.0f / 255.0f, 1.0f / 255.0f);
    dust_.setFogRange(20.0f, 100.0f);
    cave::scatterDust(dustHomes_, dustVelocities_, random);
    // At t = 0 a mote is at its home, so the copy gives the centres both their size and their
    // first values.
    dustCentres_ = dustHomes_;
    const std::vector<float> brightness(cave::dustCount, 1.0f);
    dust_.setParamA(brightness.data());

    creature_ = context.assets.mesh("rytke.x");
    statue_ = context.assets.mesh("patsas.x");

    // All eight paths and colours are drawn here, pipe by pipe, before any mesh is built from them
    // in the next loop.
    for (std::size_t c = 0; c < pipePaths_.size(); ++c) {
        cave::layPipePath(pipePaths_[c], pipeColours_[c], static_cast<int>(c), random);
    }
    for (std::size_t c = 0; c < pipes_.size(); ++c) {
        pipes_[c] = PipeMesh::create(*device, 2048, 4, pipePaths_[c], 32.0f, 0.1f);
    }
    frameTexture_ = context.assets.texture("metallikehys5.png");
    return {};
}

// Everything here follows from the scene time alone, with nothing added up from frame to frame, so
// a jump in time needs no catching up of the dust, poses or pipes.
void CaveScene::update(const SceneContext&, float, float, float time)
{
    // moveCamera also returns the time used below; render works out its own t as time minus
    // windowStart.
    const float t = moveCamera(time);
    caveWorld_ = math::scaling(3, 3, 3);
    if (cave_ != nullptr) {
        cave_->setTransform(caveWorld_);
    }
    const math::Vector4 dust = cave::dustColour(t);
    dust_.setAmplitude(dust.x, dust.y, dust.z, dust.w);
    creatures_ = {cave::creaturePose(0, t), cave::creaturePose(1, t)};
    statuePose_ = cave::statuePose();
    for (const auto& pipe : pipes_) {
        // The shown part of a pipe grows evenly from its start: a quarter at t = 11, half at t =
        // 22, the whole at t = 44.
        pipe->setVisibleRange(0.0f, t / 44.0f);
    }
    cave::placeDust(dustHomes_, dustVelocities_, t, dustCentres_);
    dust_.setPositions(dustCentres_.data());
}

// The mirror pass comes first because the water in the direct pass reads its result. Pipes and
// picture frame are drawn in the direct pass alone and so have no reflection.
void CaveScene::render(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    const math::Matrix4 view = camera_.viewMatrix();
    const math::Matrix4 projection = math::perspectiveFovLH(fieldOfView, aspect, 0.1f, 20000.0f);

    // With row vectors the leftmost matrix acts first: the world is reflected, then seen by the
    // ordinary camera.
    const math::Matrix4 mirrored = MirrorPass::reflection() * view * projection;
    mirror_.begin();
    drawCave(t, mirrored, true);
    if (t >= cave::creaturesFrom) {
        drawCreatures(t, mirrored, true);
    }
    drawStatue(t, mirrored, true);
    // The billboards are built for one view-projection, so they are built here for the mirrored
    // view and again below for the direct one, each time just before the dust is drawn.
    dust_.buildBillboards(mirrored, t);
    dust_.render(t, mirrored, true);
    mirror_.end();
    // Clears to opaque black and farthest depth after mirror_.end() and before the first direct
    // draw; later it would wipe the picture.
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000U, 1.0f, 0);

    const math::Matrix4 viewProjection = view * projection;
    drawCave(t, viewProjection, false);
    const MirrorWater water{effects_.get(), waterEffect_, water_, 3.0f, normals_, &mirror_};
    drawMirrorWater(water, camera_, t, view, projection);
    if (t >= cave::creaturesFrom) {
        drawCreatures(t, viewProjection, false);
    }
    drawStatue(t, viewProjection, false);
    drawPipes(t, viewProjection);
    dust_.buildBillboards(viewProjection, t);
    dust_.render(t, viewProjection, false);
    if (t >= cave::frameFrom) {
        // The sine keeps s between 1.00 and 1.02, so the frame breathes without ever shrinking
        // below its own size. One breath takes about 63 beats.
        const float s = std::sin(0.1f * t) * 0.01f + 1.01f;
        drawPictureFrame(*effects_, frameEffect_, context, frameTexture_, t, math::scaling(s, s, 1.0f));
    }
}

void CaveScene::drawCave(float t, const math::Matrix4& viewProjection, bool mirrored)
{
    effects_->drawTechnique(
        caveEffect_, mirrored ? "LuoloRefl" : "Luolo",
        [&](fx::Effect& effect) {
            // The mirrored pass too is given the real camera's position, not a reflected one; the
            // reflection lies in viewProjection alone.
            effect.setVector("vecEye", point(camera_.position()));
            effect.setMatrix("WorldMatrix", caveWorld_);
            effect.setMatrix("WorldViewProj", caveWorld_ * viewProjection);
            effect.setFloat("fTime", t);
            effect.setTexture("NormalTexture", normals_);
            effect.setFloat("zLevel", 0.0f);
            effect.setVector("vAmbient", {0.1f, 0.1f, 0.1f, 1.0f});
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
            // The reflection is darker in red and green and keeps the blue. The growth values are
            // set for the direct technique alone.
            if (mirrored) {
                effect.setVector("vDiffuse", {0.15f, 0.25f, 0.75f, 1.0f});
            } else {
                effect.setFloat("growOffset", -400.0f);
                effect.setFloat("growSpeed", 0.04f);
                effect.setVector("vDiffuse", {0.25f, 0.45f, 0.75f, 1.0f});
            }
        },
        meshDraw(cave_));
}

// Runs inside the parameter callbacks of drawCreatures and drawStatue. It leaves the rotation for
// the normals and the colours to them.
void CaveScene::setGrowingPose(fx::Effect& effect, float t, const cave::Pose& pose,
                               const math::Matrix4& viewProjection) const
{
    effect.setVector("vecEye", point(camera_.position()));
    effect.setMatrix("WorldMatrix", pose.world);
    effect.setMatrix("WorldViewProj", pose.world * viewProjection);
    effect.setFloat("fTime", t);
    effect.setTexture("NormalTexture", normals_);
    effect.setFloat("growOffset", 10.0f);
    effect.setFloat("growSpeed", 0.01f);
}

void CaveScene::drawCreatures(float t, const math::Matrix4& viewProjection, bool mirrored)
{
    // Nothing is shared between the two creatures, so the first callback is empty and the second
    // sets everything for creature i.
    effects_->drawObjects(
        creatureEffect_, mirrored ? "LilluRefl" : "Lillu", creatures_.size(), [](fx::Effect&) {},
        [&](fx::Effect& effect, std::size_t i) {
            const cave::Pose& pose = creatures_[i];
            setGrowingPose(effect, t, pose, viewProjection);
            effect.setVector("vDiffuse", {0.75f, 0.65f, 0.25f, 1.0f});
            effect.setVector("vAmbient", {0.1f, 0.1f, 0.1f, 1.0f});
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
            effect.setMatrix("MatrixRot", pose.rotation);
        },
        meshDraw(creature_));
}

// The limit passed to the effect is negative before t = 4, zero at t = 4 and then rises by half a
// unit a beat: 4 at t = 12.
void CaveScene::drawStatue(float t, const math::Matrix4& viewProjection, bool mirrored)
{
    effects_->drawTechnique(
        statueEffect_, mirrored ? "StatueRefl" : "Statue",
        [&](fx::Effect& effect) {
            setGrowingPose(effect, t, statuePose_, viewProjection);
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
            effect.setMatrix("MatrixRot", statuePose_.rotation);
            effect.setTexture("LuolaTexture", statueTexture_);
            // The mirror shows the statue as far as it has risen in this very frame.
            effect.setFloat("limit", (t - 4.0f) * 0.5f);
            if (mirrored) {
                effect.setVector("vDiffuse", {78.0f / 255.0f, 220.0f / 255.0f, 237.0f / 255.0f, 1.0f});
                effect.setVector("vAmbient", {0.1f, 0.1f, 0.1f, 1.0f});
            } else {
                effect.setVector("vDiffuse", {46.0f / 255.0f, 119.0f / 255.0f, 161.0f / 255.0f, 1.0f});
                effect.setVector("vAmbient", {0.25f, 0.25f, 0.25f, 1.0f});
            }
        },
        meshDraw(statue_));
}

void CaveScene::drawPipes(float t, const math::Matrix4& viewProjection)
{
    effects_->drawObjects(
        pipeEffect_, "PipesSolidNormalBlack", pipes_.size(),
        [&](fx::Effect& effect) {
            // The paths were laid far below the cave; this lifts them into it.
            const math::Matrix4 m = math::translation(0, 0, -500) * viewProjection;
            effect.setVector("vecEye", point(camera_.position()));
            effect.setMatrix("WorldMatrix", m);
            effect.setMatrix("WorldViewProj", m);
            effect.setVector("lightPos", swayingPipeLight(t));
            // Only a starting value: the per-pipe callback below puts pipeColours_[c] in its place
            // before each pipe is drawn.
            effect.setVector("vDiffuse", {0, 0, 0, 0});
            effect.setVector("vAmbient", {0, 0, 0, 0});
            effect.setVector("vSpecular", {0, 0, 0, 0});
            effect.setFloat("fogStart", 1000.0f);
            effect.setFloat("fogEnd", 1500.0f);
            effect.setVector("fogColor", {0, 0, 0, 0});
        },
        [&](fx::Effect& effect, std::size_t c) { effect.setVector("vDiffuse", pipeColours_[c]); },
        [&](fx::Effect&, std::size_t c) { pipes_[c]->draw(); });
}

}  // namespace vorna
