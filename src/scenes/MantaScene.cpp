/*
 * Shows a two-layer sky, 1024 billboard clouds and one mesh through two separate cameras, and adds
 * a logo late in the scene. Loading draws the cloud layout from the shared random generator and
 * keeps one seed per cloud for size and one for fade. From time and these seeds update works out
 * the current values and hands them to the particle system, and it also evaluates both cameras, so
 * it has to run before render. Sky and mesh share one camera, the clouds use the other, and the
 * logo uses neither.
 */
#include "scenes/MantaScene.h"

#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"
#include "scenes/CameraKeys.h"
#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"

#include <cmath>

namespace vorna {

namespace {

// Both paths are keyed with tangents; angles in degrees.
constexpr CameraKey mantaCameraKeys[] = {
    {CameraPath::Position, 0, {-50, 0, 0}, {-30, 0, -5}},
    {CameraPath::Position, 40, {-250, 0, -30}, {0, 0, 0}},
    {CameraPath::Rotation, 0, {15, 15, 0}, {0, -10, 0}},
    {CameraPath::Rotation, 14, {60, 5, 0}, {0, 0, 0}},
    {CameraPath::Rotation, 44, {110, 5, 0}, {0, 0, 0}},
};

constexpr CameraKey cloudCameraKeys[] = {
    {CameraPath::Position, 0, {0, 0, 0}, {0, 0, 0}},
    {CameraPath::Position, 37, {0, -4500, -500}, {0, 0, 0}},
    {CameraPath::Rotation, 0, {80, 15, 0}, {0, -10, 0}},
    {CameraPath::Rotation, 44, {80, -25, 0}, {0, 0, 0}},
};

constexpr float twoPi = 6.2831855f;

}  // namespace

LoadResult MantaScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    if (const LoadResult loaded = effects_->add(
            {{skyEffect_, "planarsky_fx.cpp"}, {mantaEffect_, "manta_fx.cpp"}, {logoEffect_, "group_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }
    buildCameraPath(mantaCamera_, mantaCameraKeys);
    buildCameraPath(cloudCamera_, cloudCameraKeys);

    manta_ = context.assets.mesh("manta01.X");
    moonSky_ = context.assets.texture("moonsky.png");
    moonShine_ = context.assets.texture("moonshine.png");
    logo_ = context.assets.texture("mobi3.png");

    // The clouds are what the scene shows: without them it cannot go on.
    if (LoadResult clouds = clouds_.create(context, *effects_, particleCount, "transparency.png", 2); !clouds.ok()) {
        return clouds;
    }

    // The order and number of draws fix the cloud layout, discarded ones included: the three
    // whose values nothing reads keep the numbers every later scene's layout is made from.
    RandomGenerator& random = context.random;
    const auto n = static_cast<std::size_t>(particleCount);
    // Four floats per cloud: x, y and z are filled in below and the fourth stays 0.
    centres_.assign(n * 4, 0.0f);
    size_.resize(n);
    sizeSeed_.resize(n);
    fade_.resize(n);
    fadeSeed_.resize(n);
    paramA_.resize(n);
    // Nine draws per cloud make 9216 in all, so a change to particleCount also shifts the numbers
    // that later scenes receive.
    for (std::size_t i = 0; i < n; ++i) {
        signedDraw(random);  // unread, kept for the later layouts
        signedDraw(random);  // unread, kept for the later layouts
        // With all three position draws at 0.5 the cloud lands at x = 4000, y = 6000, z = 4300.
        centres_[i * 4] = signedDraw(random) * 8000.0f;
        centres_[i * 4 + 1] = (unitDraw(random) + 1.0f) * 4000.0f;
        centres_[i * 4 + 2] = signedDraw(random) * 2000.0f + 3300.0f;
        unitDraw(random);  // unread, kept for the later layouts
        // One draw fills both arrays. The seed is later multiplied by a full turn inside a sine,
        // so its whole part has no effect: 1200.25 acts like 0.25. The copy in size_ is only a
        // starting value, which update replaces.
        size_[i] = sizeSeed_[i] = signedDraw(random) * 2400.0f + 1200.0f;
        paramA_[i] = unitDraw(random);
        fade_[i] = fadeSeed_[i] = unitDraw(random);
    }
    clouds_.setCount(particleCount);
    // Positions and paramA are handed over only here because they stay fixed; sizes and fades are
    // sent again on each update.
    clouds_.setPositions(centres_.data());
    clouds_.setSizes(size_.data());
    clouds_.setParamA(paramA_.data());
    clouds_.setParamB(fade_.data());
    clouds_.setAmplitude(0.8196079f, 0.8f, 0.9882353f, 1.0f);  // moonlit lavender
    return {};
}

// The cloud arrays need no reset, since update works them out from t and the fixed seeds and not
// from their previous values.
void MantaScene::rewind()
{
    Scene::rewind();
    mantaCamera_.rewind();
    cloudCamera_.rewind();
}

void MantaScene::update(const SceneContext&, float, float, float time)
{
    const float t = time - windowStart;
    mantaCamera_.evaluate(t);
    cloudCamera_.evaluate(t);
    // Every cloud breathes in size and fades in and out on its own phase.
    for (std::size_t i = 0; i < fade_.size(); ++i) {
        // Stays within 0 to 1 and repeats about every 42 units of t. At t = 0 a seed of 0.25 gives
        // 1 and a seed of 0.75 gives 0.
        fade_[i] = (std::sin(0.15f * t + twoPi * fadeSeed_[i]) + 1.0f) * 0.5f;
        // The same wave mapped to sizes from 400 to 1200, with 800 in the middle.
        size_[i] = (std::sin(0.15f * t + twoPi * sizeSeed_[i]) + 1.0f) * 0.5f * 800.0f + 400.0f;
    }
    clouds_.setParamB(fade_.data());
    clouds_.setSizes(size_.data());
}

void MantaScene::render(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    const math::Matrix4 viewA = mantaCamera_.viewMatrix();
    const math::Matrix4 projection = math::perspectiveFovLH(rightAngleLens, aspect, 0.1f, 200000.0f);
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000U, 1.0f, 0);

    drawSky(context.screenQuad, t, viewA, projection);
    // The clouds have their own camera but the same lens as the rest, so they can move
    // independently of the sky and the manta.
    const math::Matrix4 viewProjectionB = cloudCamera_.viewMatrix() * projection;
    // The billboards are built anew on each frame, since the camera and the cloud sizes have
    // changed, and with the same matrix they are then drawn with.
    clouds_.buildBillboards(viewProjectionB, t);
    clouds_.render(t, viewProjectionB, false);
    drawManta(t, viewA, projection);
    // The logo's pulse is at zero at this very moment, so it does not jump in at full strength.
    if (t >= logoStart) {
        drawLogo(context.screenQuad, t);
    }
}

void MantaScene::drawSky(const ScreenQuad& quad, float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    effects_->drawTechnique(
        skyEffect_, "PlanarSky2Tex",
        [&](fx::Effect& effect) {
            effect.setTexture("BaseTexture", moonSky_);
            effect.setTexture("Base2Texture", moonShine_);
            effect.setFloat("fTime", t);
            effect.setVector("ampl", {0.65f, 0.65f, 0.65f, 1.0f});
            effect.setFloat("ampl2", 0.6f);
            // The two layers drift at their own speeds.
            effect.setMatrix("World",
                             math::scaling(3.34f, 1.53216f, 1.0f) * math::translation(0.45f - 0.018f * t, 0, 0));
            // This layer moves slowly towards positive x while the first moves faster the other
            // way: by t = 40 the offsets are 0.6 here and -0.27 there.
            const math::Matrix4 world2 =
                math::scaling(3.34f, 1.0f, 1.0f) * math::translation(0.5f + 0.0025f * t, -0.2f, 0);
            effect.setMatrix("World2", world2);
            // The quad itself is placed by the second layer's matrix; the first layer's matrix
            // reaches the effect only as World.
            effect.setMatrix("WorldViewProj", world2 * view * projection);
            effect.setVector("fogColor", {0, 0, 0, 0});
            effect.setVector("fogPos", {1000.0f, 2000.0f, 0, 0});
        },
        screenQuadDraw(quad, *device));
}

void MantaScene::drawManta(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    // Scaling comes first so that it leaves the offset alone; placed after the translation it
    // would turn the 60 into 1500. The matrix does not depend on t, so the camera path is what
    // moves the manta through the view here.
    mantaWorld_ = math::scaling(25, 25, 25) * math::rotationZ(-1.5707964f) * math::translation(0, 60, 20);
    effects_->drawTechnique(
        mantaEffect_, "MantaBlack",
        [&](fx::Effect& effect) {
            effect.setMatrix("WorldMatrix", mantaWorld_);
            effect.setMatrix("WorldViewProj", mantaWorld_ * view * projection);
            effect.setFloat("fTime", t);
        },
        meshDraw(manta_));
}

void MantaScene::drawLogo(const ScreenQuad& quad, float t)
{
    effects_->drawTechnique(
        logoEffect_, "Group",
        [&](fx::Effect& effect) {
            effect.setTexture("BaseTexture", logo_);
            effect.setTexture("Base2Texture", moonShine_);
            effect.setFloat("fTime", t);
            effect.setVector("ampl", {0.65f, 0.65f, 0.65f, 1.0f});
            // The logo grows slowly and turns a little, pulsing once every 8 pi beats.
            const float w = 0.005f * t + 0.35f;
            // The quad is scaled and turned about its own origin before it is moved to its place,
            // so growth and rotation do not shift it. At logoStart w is about 0.476, and the
            // height stays at 0.2777778 of the width.
            effect.setMatrix("World", math::scaling(w, w * 0.2777778f, 1.0f) * math::rotationZ(0.003f * t) *
                                          math::translation(0.52f, -0.5f, 0.0f));
            // Swings between 0 and 6: it is 0 at t = 25.13, when the logo first appears, and
            // reaches 6 half a period later, at about t = 37.7.
            effect.setFloat("ampl2", (1.0f - std::cos(0.25f * t)) * 0.5f * 6.0f);
        },
        screenQuadDraw(quad, *device));
}

}  // namespace vorna
