/*
 * Builds and draws a scene in which twelve related random curves and thirty-two bent rays sit
 * inside three turning rings. Loading fixes the geometry: the curves come first because the tubes
 * are made from them, and the rays take the random numbers that follow. After that, update moves
 * the camera and sets how much of each tube and ray is visible, and render draws the result, so
 * update has to run first for the same time. The first curve gets no tube; from rideStart on it is
 * the track the view travels along.
 */
#include "scenes/HaloScene.h"

#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"
#include "scenes/CameraKeys.h"
#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"
#include "scenes/ScreenOverlays.h"
#include "scenes/StarSky.h"

#include <cmath>

namespace vorna {

namespace {

// A half-turn sweep over the bundle before the ride along its guide; angles in degrees.
constexpr CameraKey cameraKeys[] = {
    {CameraPath::Position, 0, {0, 250, 0}, {170, -50, 0}},
    {CameraPath::Position, 16, {0, -80, 0}, {-200, 50, 0}},
    {CameraPath::Rotation, 0, {90, -40, 0}, {0, 35, 40}},
    {CameraPath::Rotation, 16, {90, 170, 180}, {0, 35, 40}},
};

constexpr float halfPi = 1.5707964f;
// These are 16, 4 and 49 divided by 255, the same colour as the hex value cleared to in render, so
// a change to one needs the same change to the other.
const math::Vector4 fogColour{0.0627451f, 0.015686275f, 0.19215687f, 1.0f};  // the clear colour

}  // namespace

namespace halo {

math::Matrix4 ringWorld(int k, float t)
{
    const auto n = static_cast<float>(k);
    // A quarter turn at t = 0, then 0.06 radians more per unit of t, which makes a full turn take
    // about 105 units.
    const float angle = 0.06f * t + halfPi;
    const math::Matrix4 turn = k == 0   ? math::rotationX(angle)
                               : k == 1 ? math::rotationY(angle)
                                        : math::rotationZ(angle);
    // Scaling comes before the turn, so the thin direction turns with the ring. In the other order
    // the band would be squashed along the fixed y axis and change shape as it turned. Ring 0 is
    // scaled by 500, 50, 500 and ring 2 by 700, 100, 700.
    return math::scaling(500.0f + 100.0f * n, 50.0f + 25.0f * n, 500.0f + 100.0f * n) * turn;
}

// Starts at 0.03 and reaches 1 at t = 31.04, where the clamp holds it. When the ride begins at t =
// 16 the tubes are drawn to 0.53, while the view takes the guide at 0.5.
float tubeReach(float t) { return clampValue(t * 0.03125f + 0.03f, 0.0f, 1.0f); }

// Nothing at t = 0, a quarter at t = 8 and the full length from t = 32 on.
float rayReach(float t) { return clampValue(t * 0.03125f, 0.0f, 1.0f); }

}  // namespace halo

LoadResult HaloScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    // Three of these are compiled but never drawn with: each is a step of the loading ring, whose
    // steps the start counts, and one that fails to compile fails the start, as it always has.
    EffectId neverDrawn;
    if (const LoadResult loaded = effects_->add({{skyEffect_, "genericsky_fx.cpp"},
                                                 {pipeEffect_, "pipes_fx.cpp"},
                                                 {neverDrawn, "feedback_fx.cpp"},
                                                 {lineEffect_, "thinline_fx.cpp"},
                                                 {neverDrawn, "lillu_fx.cpp"},
                                                 {neverDrawn, "mushy_fx.cpp"},
                                                 {overlayEffect_, "underwater_fx.cpp"},
                                                 {haloEffect_, "halo_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }
    buildCameraPath(camera_, cameraKeys);

    skyMesh_ = context.assets.mesh("cylinder2.x");
    haloMesh_ = context.assets.mesh("halo.x");
    buildBundle(context.random);
    // Curve 0 is the guide, so tube k follows curve k + 1. The curves must already be finished by
    // buildBundle when this loop reads them.
    for (std::size_t k = 0; k < tubes_.size(); ++k) {
        tubes_[k] = PipeMesh::createWithParameter(*device, tubeRings, 8, bundlePaths_[k + 1], 32.0f, 0.5f);
    }
    // Draws from the same generator as the bundle, so swapping the two calls would change the
    // shape of both.
    buildRays(context.random);
    skyTexture_ = context.assets.texture("bluestars.jpg");
    overlayTexture_ = context.assets.texture("gradient16.png");
    overlayTexture2_ = context.assets.texture("valo.png");
    return {};
}

// A random guide curve and eleven curves scattered around it, more widely towards its end: 91 draws
// per curve.
void HaloScene::buildBundle(RandomGenerator& random)
{
    auto draw = [&random] { return static_cast<float>(random.uniformSigned()); };
    for (std::size_t i = 0; i < bundlePaths_.size(); ++i) {
        // The guide takes a colour draw too, although it has no tube; skipping it would shift
        // every number after it. A draw of 0.5 gives (57.5 + 100) / 255, about 0.62.
        const float green = (static_cast<float>(random.uniform()) * 115.0f + 100.0f) / 255.0f;
        bundleColours_[i] = {0.99607843f, green, 0.0f, 1.0f};
        SplinePath& path = bundlePaths_[i];
        path.addPoint(0.0f, 100.0f, 100.0f, 100.0f);
        for (int j = 0; j < 30; ++j) {
            const float s = static_cast<float>(j) * 0.033333335f;
            math::Vector3 p;
            // Separate statements fix the order in which x, y and z draw; as arguments of one
            // call, their order would be left to the compiler.
            p.x = draw();
            p.y = draw();
            p.z = draw();
            if (i == 0) {
                p = p * 200.0f;
            } else {
                // The guide was finalized in the first pass of the outer loop, so it can be
                // evaluated here. The scatter factor grows from 5 at s = 0 to 34 at the last
                // point, where s is about 0.967.
                p = bundlePaths_[0].evaluate(s) + p * (30.0f * s + 5.0f);
            }
            path.addPoint(s, p.x, p.y, p.z);
        }
        path.finalize();
    }
}

// Rays fan out and down from the origin, each bending in a random walk: 304 draws per ray.
void HaloScene::buildRays(RandomGenerator& random)
{
    auto draw = [&random] { return static_cast<float>(random.uniformSigned()); };
    for (std::size_t r = 0; r < rayPaths_.size(); ++r) {
        SplinePath& path = rayPaths_[r];
        const float a = draw() * 3.14159265f;
        math::Vector3 d;
        d.x = draw() * std::cos(a) * 0.95f;
        // Adding 0.3 before the negative factor makes the ray set off downwards even for a draw of
        // 0, which gives -0.315.
        d.y = (static_cast<float>(random.uniform()) + 0.3f) * -1.05f;
        d.z = draw() * std::sin(a) * 0.95f;
        d = math::normalize(d);
        for (int i = 0; i < 100; ++i) {
            const float s = static_cast<float>(i) * 0.01f;
            // Each point is s times the current direction, not a step on from the previous point.
            // The first is therefore the origin whatever d is, and the same bend counts for more
            // further out: a change of 0.3 in d.x moves the point by 7.5 at s = 0.1 and by 37.5 at
            // s = 0.5.
            path.addPoint(s, 250.0f * s * d.x, 250.0f * s * d.y, 250.0f * s * d.z);
            d.x += draw() * 0.3f;
            d.y += draw() * 0.3f;
            d.z += draw() * 0.3f;
        }
        path.finalize();
        rayLines_[r] = PathLine::create(*device, rayPoints, path);
        // Keeps the ray hidden until update sets its first range.
        rayLines_[r]->setVisibleRange(0.0f, 0.0f);
    }
}

void HaloScene::update(const SceneContext&, float, float, float time)
{
    const float t = moveCamera(time);
    for (const std::unique_ptr<PipeMesh>& tube : tubes_) {
        tube->setVisibleRange(0.0f, halo::tubeReach(t));
    }
    for (const std::unique_ptr<PathLine>& ray : rayLines_) {
        ray->setVisibleRange(0.0f, halo::rayReach(t));
    }
}

math::Matrix4 HaloScene::view(float t)
{
    if (t < rideStart) {
        return camera_.viewMatrix();
    }
    // u runs from 0.5 at t = 16 to 0.75 at t = 32. The point looked at stays 0.035 further along
    // the curve, and the curve's side vector serves as the up direction, so the view rolls with
    // the guide.
    const float u = t * 0.015625f + 0.25f;
    SplinePath& path = guide();
    const math::Vector3 eye = path.evaluate(u);
    const math::Vector3 ahead = path.evaluate(t * 0.015625f + 0.285f);
    return math::lookAtLH(eye, ahead, path.sideVector(u));
}

void HaloScene::render(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    const math::Matrix4 v = view(t);
    const math::Matrix4 projection = math::perspectiveFovLH(rightAngleLens, aspect, 0.1f, 10000.0f);
    const math::Matrix4 viewProjection = v * projection;
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF100431U, 1.0f, 0);  // dark blue (16, 4, 49)

    drawStarSky(*effects_, skyEffect_, skyMesh_, skyTexture_, t, v, projection);
    drawTubes(t, viewProjection);
    drawRays(viewProjection);
    drawRings(t, viewProjection);
    // Drawn last because the veil lies over the whole picture.
    drawWaterVeil(*effects_, overlayEffect_, context, overlayTexture_, overlayTexture2_, t, {1.0f, 0.8f, 0.0f, 0.0f});
}

void HaloScene::drawTubes(float t, const math::Matrix4& viewProjection)
{
    effects_->drawObjects(
        pipeEffect_, "PipesSolidNormalWiggly", tubes_.size(),
        [&](fx::Effect& effect) {
            const math::Vector3 eye = camera_.position();
            effect.setVector("vecEye", {eye.x, eye.y, eye.z, 1.0f});
            effect.setMatrix("WorldMatrix", math::Matrix4::identity());
            effect.setMatrix("WorldViewProj", viewProjection);
            effect.setVector("lightPos", swayingPipeLight(t));
            effect.setVector("vDiffuse", {0.9098039f, 0.0f, 0.32156864f, 1.0f});
            effect.setVector("vAmbient", {0.1f, 0.0f, 0.0f, 1.0f});
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
            effect.setFloat("fogStart", 2000.0f);
            effect.setFloat("fogEnd", 3120.0f);
            effect.setFloat("fTime", t);
            effect.setVector("fogColor", fogColour);
        },
        [&](fx::Effect& effect, std::size_t k) { effect.setVector("vDiffuse", bundleColours_[k + 1]); },
        [&](fx::Effect&, std::size_t k) { tubes_[k]->draw(); });
}

void HaloScene::drawRays(const math::Matrix4& viewProjection)
{
    effects_->drawTechnique(
        lineEffect_, "ThinLine",
        [&](fx::Effect& effect) {
            effect.setMatrix("WorldMatrix", math::Matrix4::identity());
            effect.setMatrix("WorldViewProj", viewProjection);
            effect.setVector("vDiffuse", {0.25f, 0.35f, 0.75f, 1.0f});
        },
        [&](fx::Effect&) {
            for (const std::unique_ptr<PathLine>& ray : rayLines_) {
                ray->draw();
            }
        });
}

void HaloScene::drawRings(float t, const math::Matrix4& viewProjection)
{
    effects_->drawObjects(
        haloEffect_, "Halo", 3, [](fx::Effect&) {},
        [&](fx::Effect& effect, std::size_t k) {
            effect.setMatrix("WorldViewProj", halo::ringWorld(static_cast<int>(k), t) * viewProjection);
        },
        meshDraw(haloMesh_));
}

}  // namespace vorna
