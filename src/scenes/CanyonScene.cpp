/*
 * Places and draws the underwater canyon as a function of scene time, with nothing accumulated
 * from frame to frame. load prepares effects, meshes, textures and the plankton's random homes;
 * update moves the camera and works out the manta matrices and plankton centres; render reads
 * those, so it needs update to have run for the same time. The wall segments are the exception:
 * they are placed while being drawn. The functions in the canyon namespace hold the placement
 * arithmetic and touch no scene state.
 */
#include "scenes/CanyonScene.h"

#include "engine/PackAssets.h"
#include "scenes/CameraKeys.h"
#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"
#include "scenes/ScreenOverlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vorna {

namespace canyon {

// Truncates to a whole frame and takes the remainder: t = 6 gives 72, hence frame 8. The remainder
// keeps the sign of its left side, so t = -1 gives -12, which is lifted to 52.
int causticsFrame(float t)
{
    const int frame = static_cast<int>(12.0f * t) % causticsFrames;
    // Scene time never runs backwards past the window start, but an index must stay an index.
    return frame < 0 ? frame + causticsFrames : frame;
}

std::optional<SegmentPlacement> placeSegment(int number, int side, float t)
{
    // The whole course repeats every 2000 units; only its nearer half is drawn.
    float offset = 25.0f * t - 20.0f * static_cast<float>(number);
    // The 100 slots of a side stand 20 units apart and so fill the 2000-unit loop exactly. Segment
    // 10 at t = 60 starts from 1300, wraps to -700 and is drawn; at t = 40 it stands at 800 and is
    // left out.
    while (offset > 1000.0f) {
        offset -= 2000.0f;
    }
    while (offset < -1000.0f) {
        offset += 2000.0f;
    }
    if (offset < -1500.0f || offset >= 0.0f) {
        return std::nullopt;
    }
    // The factor is 2 pi / 1000, so the swing has whole periods in the loop and a segment does not
    // jump sideways when it wraps. As z depends on the offset alone, the segments travel along a
    // standing curve.
    float z = 10.0f * std::cos(0.006283186f * offset);
    if (side == 1) {
        z = -z;
    }
    // Testing for zero also works for negative numbers, where the remainder of an odd one is -1.
    return SegmentPlacement{offset, z, number % 2 == 0 ? 2.0f : -2.0f};
}

void wrapPlankton(float& x, float& y, float& z)
{
    // The boxes are not symmetric: x only wraps from the near end, and z steps by more than its box is wide,
    // so plankton leaving a box does not always land inside it again.
    while (x > 0.0f) {
        x -= 1500.0f;
    }
    while (y < 0.0f) {
        y += 1500.0f;
    }
    while (y > 1500.0f) {
        y -= 1500.0f;
    }
    // The order of the two z loops matters: 600 passes this one and ends at -900, while -600 is
    // raised to 900 here and brought back to -600 below.
    while (z < -500.0f) {
        z += 1500.0f;
    }
    while (z > 500.0f) {
        z -= 1500.0f;
    }
}

// Homes may lie outside the wrapping box, since update wraps the moved copies and leaves the homes
// alone. The fourth float is 1 for a position and 0 for a velocity.
void scatterPlankton(RandomGenerator& random, int count, std::vector<float>& homes, std::vector<float>& velocities)
{
    const auto n = static_cast<std::size_t>(count);
    homes.assign(n * 4, 0.0f);
    velocities.assign(n * 4, 0.0f);
    auto speedDraw = [&random] { return static_cast<float>(random.uniform()) * 3.0f + 1.0f; };
    for (std::size_t i = 0; i < n; ++i) {
        float* home = &homes[i * 4];
        home[0] = signedDraw(random) * 3500.0f;
        home[1] = static_cast<float>(random.uniform()) * 1200.0f;
        home[2] = signedDraw(random) * 500.0f;
        home[3] = 1.0f;
        // Separate statements fix the order of the draws. They are used in reverse, the last for
        // x; merging them into the assignments below would change the scatter for a given seed. A
        // draw of 0.5 gives 2.5, which is 17.5 along x or 2.1875 along y or z.
        const float a = speedDraw();
        const float b = speedDraw();
        const float c = speedDraw();
        float* velocity = &velocities[i * 4];
        velocity[0] = 7.0f * c;
        velocity[1] = 0.875f * b;
        velocity[2] = 0.875f * a;
    }
}

}  // namespace canyon

namespace {

// Angles in degrees; the camera glides without cuts and tilts up at the end.
constexpr CameraKey cameraKeys[] = {
    {CameraPath::Position, 0, {0, -600, -40}, {0, 0, 0}},
    {CameraPath::Position, 16, {40, -600, -10}, {0, 0, 0}},
    {CameraPath::Position, 24, {30, -585, -20}, {0, 0, 0}},
    {CameraPath::Position, 32, {50, -590, -30}, {0, 0, 0}},
    {CameraPath::Position, 48, {50, -590, -30}, {0, 0, 0}},
    {CameraPath::Position, 60, {50, -590, -40}, {0, 0, 0}},
    {CameraPath::Rotation, 0, {0, 90, -15}, {0, 0, 0}},
    {CameraPath::Rotation, 16, {0, 110, 0}, {0, 0, 0}},
    {CameraPath::Rotation, 48, {0, 115, 0}, {-8, 0, 4}},
    {CameraPath::Rotation, 58, {-80, 95, 30}, {0, 0, 0}},
};

constexpr float halfPi = 1.5707964f;
const math::Vector4 waterFog{80.0f / 255.0f, 80.0f / 255.0f, 95.0f / 255.0f, 195.0f / 255.0f};
// Bytes C3, 50, 50, 5F are alpha 195, red 80, green 80, blue 95. Keep them equal to waterFog, or
// fogged shapes will stand out against the cleared background.
constexpr std::uint32_t waterClear = 0xC350505FU;  // the fog colour, alpha 195

// Scales, starts and mantaWorlds_ are matched by index, so a further follower needs an entry in
// each.
constexpr float mantaScales[3] = {4.5f, 2.7f, 3.2f};
constexpr float mantaStarts[3][3] = {{-550, 700, -25}, {-600, 880, -20}, {-900, 730, -10}};

math::Vector4 eyeOf(const CameraPath& camera)
{
    const math::Vector3 p = camera.position();
    return {p.x, p.y, p.z, 1.0f};
}

}  // namespace

void canyon::buildCamera(CameraPath& camera)
{
    buildCameraPath(camera, cameraKeys);
}

LoadResult CanyonScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    canyon::buildCamera(camera_);

    // The effects come first because a failure here ends the load, before the meshes and textures
    // are asked for.
    if (const LoadResult loaded = effects_->add({{canyonEffect_, "canyon_fx.obj"},
                                                 {mantaEffect_, "manta_fx.cpp"},
                                                 {veilEffect_, "underwater_fx.cpp"},
                                                 {statueEffect_, "statue_fx.cpp"},
                                                 {borderEffect_, "border_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }

    segment_ = context.assets.mesh("kanjoni08.X");
    manta_ = context.assets.mesh("manta01.X");
    // File numbers start at 1 and are padded to three digits: 01_001.jpg goes into slot 0 and
    // 01_064.jpg into slot 63.
    for (int n = 1; n <= canyon::causticsFrames; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "01_%.3d.jpg", n);
        caustics_[static_cast<std::size_t>(n - 1)] = context.assets.texture(name);
    }
    veilGradient_ = context.assets.texture("gradient11.png");
    veilLight_ = context.assets.texture("valo.png");

    // The canyon is whole without its plankton: a system that cannot be built draws nothing.
    reportAndGoOn(plankton_.create(context, *effects_, canyon::planktonCount, "smoothparticle.jpg", 1));
    plankton_.setSizeAll(10.25f);
    plankton_.setCount(canyon::planktonCount);
    plankton_.setAmplitude(182.0f / 255.0f, 182.0f / 255.0f, 182.0f / 255.0f, 1.0f);
    plankton_.setFogRange(800.0f, 1500.0f);
    plankton_.setFogColor(waterFog.x, waterFog.y, waterFog.z, waterFog.w);
    // This advances the generator in the context, so moving the call or changing the count alters
    // what the next user of that generator draws.
    canyon::scatterPlankton(context.random, canyon::planktonCount, homePositions_, velocities_);
    // The copy gives centres_ its size and its fourth floats of 1; update rewrites just x, y and
    // z.
    centres_ = homePositions_;
    paramA_.assign(canyon::planktonCount, 0.75f);
    plankton_.setParamA(paramA_.data());

    statue_ = context.assets.mesh("patsas.x");
    statueTexture_ = context.assets.texture("luolo2.jpg");
    frame_ = context.assets.texture("risukko4.png");
    return {};
}

void CanyonScene::update(const SceneContext&, float, float, float time)
{
    const float t = moveCamera(time);
    fogPos_ = {15.0f, 500.0f, 0.0f, 0.0f};

    // The lead manta hovers in front of the camera, swaying sideways; the others swim past.
    leadMantaWorld_ = math::scaling(6, 6, 6) * math::rotationX(halfPi) *
                      math::translation(15.0f * std::sin(0.1f * t) - 70.0f, 580.0f, 0.0f);
    // The factors apply from left to right: size, turns, then place. The followers share a speed
    // of 15, so their spacing holds; the first is at x = -550 at t = 0 and at -400 at t = 10.
    for (std::size_t m = 0; m < mantaWorlds_.size(); ++m) {
        const float s = mantaScales[m];
        mantaWorlds_[m] = math::scaling(s, s, s) * math::rotationX(-halfPi) * math::rotationZ(pi) *
                          math::translation(15.0f * t + mantaStarts[m][0], mantaStarts[m][1], mantaStarts[m][2]);
    }

    // Each centre is computed from its home again, so the wrapping below never feeds into the next
    // frame. A home x of -100 with velocity 14 reaches 40 at t = 10 and is shown at -1460.
    for (std::size_t i = 0; i < centres_.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            centres_[i + c] = homePositions_[i + c] + t * velocities_[i + c];
        }
        canyon::wrapPlankton(centres_[i], centres_[i + 1], centres_[i + 2]);
    }
    plankton_.setPositions(centres_.data());
}

void CanyonScene::render(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    // The field of view is in radians, about 115 degrees.
    const math::Matrix4 projection = math::perspectiveFovLH(2.007127f, aspect, 0.1f, 20000.0f);
    const math::Matrix4 viewProjection = camera_.viewMatrix() * projection;
    const gfx::TexturePtr& caustics = caustics_[static_cast<std::size_t>(canyon::causticsFrame(t))];
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, waterClear, 1.0f, 0);

    drawCanyon(t, viewProjection, caustics);
    drawMantas(t, viewProjection, caustics);
    // The billboards are built from this frame's view, so this has to come before the plankton is
    // rendered.
    plankton_.buildBillboards(viewProjection, t);
    plankton_.render(t, viewProjection, false);
    if (t >= 0.0f) {
        drawStatue(t, viewProjection);
    }
    // The veil and the frame lie over the whole picture and therefore come after the scene's
    // objects.
    drawWaterVeil(*effects_, veilEffect_, context, veilGradient_, veilLight_, t, {0.75f, 0.55f, 0.0f, 0.0f});
    // The scales run from 1.01 to 1.09 and from 1.01 to 1.11. They stay above 1, so the frame
    // breathes without shrinking below its own size.
    drawPictureFrame(*effects_, borderEffect_, context, frame_, t,
                     math::scaling(std::sin(0.18f * t) * 0.04f + 1.05f, std::sin(0.27f * t) * 0.05f + 1.06f, 1.0f));
}

// Takes the eye from camera_, which must already stand at this frame's time. A caller may set
// values that differ per object afterwards.
void CanyonScene::setWaterLight(fx::Effect& effect, float t, const math::Vector4& diffuse,
                                const gfx::TexturePtr& caustics) const
{
    effect.setVector("vecEye", eyeOf(camera_));
    effect.setFloat("fTime", t);
    effect.setFloat("growOffset", 4.0f);
    effect.setFloat("growSpeed", 0.04f);
    effect.setVector("vDiffuse", diffuse);
    effect.setVector("vAmbient", {0.1f, 0.1f, 0.1f, 1.0f});
    effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
    effect.setVector("fogColor", waterFog);
    effect.setVector("fogPos", fogPos_);
    effect.setTexture("CausticsTexture", caustics);
}

void CanyonScene::drawCanyon(float t, const math::Matrix4& viewProjection, const gfx::TexturePtr& caustics)
{
    // Segment slots of the left side, then of the right; the empty ones set and draw nothing.
    std::optional<canyon::SegmentPlacement> place;
    effects_->drawObjects(
        canyonEffect_, "Canyon", 2 * canyon::segmentSlots,
        [&](fx::Effect& effect) {
            setWaterLight(effect, t, {0.15f, 0.15f, 0.75f, 1.0f}, caustics);
        },
        [&](fx::Effect& effect, std::size_t i) {
            // Slot 130 is side 1, number -50 + 30 = -20.
            const int side = static_cast<int>(i) / canyon::segmentSlots;
            const int number = canyon::firstSegment + static_cast<int>(i) % canyon::segmentSlots;
            // `place` lives outside the lambdas so that the draw step finds the result for the
            // same slot. An empty result overwrites the previous one too, which keeps an undrawn
            // slot from repeating its neighbour.
            place = canyon::placeSegment(number, side, t);
            if (!place) {
                return;
            }
            const math::Matrix4 turn = math::rotationY(side == 0 ? 0.0f : pi);
            const math::Matrix4 world =
                math::scaling(place->xScale, 16.0f, 6.5f) * turn * math::translation(place->offset, 0.0f, place->z);
            effect.setMatrix("WorldMatrix", world);
            effect.setMatrix("WorldViewProj", world * viewProjection);
            effect.setVector("texMul", {place->offset, place->z, 0.0f, 0.0f});
            // The half turn on side 1 reverses x, so the sign of the mirroring is reversed with
            // it: an xScale of -2 becomes 2.
            effect.setFloat("zz", side == 0 ? place->xScale : -place->xScale);
            effect.setMatrix("MatrixRot", turn);
        },
        [&](fx::Effect& effect, std::size_t) {
            if (place) {
                meshDraw(segment_)(effect);
            }
        });
}

void CanyonScene::drawMantas(float t, const math::Matrix4& viewProjection, const gfx::TexturePtr& caustics)
{
    // The lead manta first, then its followers.
    effects_->drawObjects(
        mantaEffect_, "MantaHit", 1 + mantaWorlds_.size(),
        [&](fx::Effect& effect) {
            effect.setMatrix("WorldMatrix", leadMantaWorld_);
            effect.setMatrix("WorldViewProj", leadMantaWorld_ * viewProjection);
            // Normals turn with the lead manta; its turn stands for the whole group's.
            effect.setMatrix("MatrixRot", math::rotationX(halfPi));
            setWaterLight(effect, t, {0.25f, 0.45f, 0.75f, 1.0f}, caustics);
            effect.setVector("ampl", {1.0f, 1.0f, 1.0f, 1.0f});
            effect.setFloat("ampl2", 0.0f);
        },
        [&](fx::Effect& effect, std::size_t i) {
            // The shared setup already holds the lead's matrices and its ampl2 of 0. Follower i
            // takes entry i - 1 of mantaWorlds_.
            if (i == 0) {
                return;
            }
            // The followers keep the lead's world matrix for lighting, so the group shares one light.
            const std::size_t m = i - 1;
            effect.setMatrix("WorldMatrix", leadMantaWorld_);
            effect.setMatrix("WorldViewProj", mantaWorlds_[m] * viewProjection);
            // The cap at 1 gives the three followers 0.15, 0.3 and 0.3.
            effect.setFloat("ampl2", static_cast<float>(std::min<std::size_t>(m, 1) + 1) * 0.15f);
            effect.setFloat("wingOffset", static_cast<float>(m) * 2.3f);
        },
        meshDraw(manta_));
}

void CanyonScene::drawStatue(float t, const math::Matrix4& viewProjection)
{
    // The statue moves along x at 10 per unit of time against the walls' 25, from -950 at t = 0 to
    // -450 at t = 50.
    const math::Matrix4 world = math::scaling(40, 40, 40) * math::rotationX(-1.7907078f) * math::rotationY(-0.45f) *
                                math::translation(10.0f * t - 950.0f, 200.0f, 40.0f);
    effects_->drawTechnique(
        statueEffect_, "StatueUnderWater",
        [&](fx::Effect& effect) {
            effect.setMatrix("WorldMatrix", world);
            effect.setMatrix("WorldViewProj", world * viewProjection);
            effect.setVector("vDiffuse", {92.0f / 255.0f, 119.0f / 255.0f, 161.0f / 255.0f, 1.0f});
            effect.setVector("vAmbient", {0.25f, 0.25f, 0.25f, 1.0f});
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
            effect.setTexture("LuolaTexture", statueTexture_);
        },
        meshDraw(statue_));
}

}  // namespace vorna
