/*
 * Animates sparks that fly from a random cloud onto the vertices of a mushroom mesh, with curved
 * lines growing beneath it. load reads the vertices, then fills the spark arrays and the line
 * paths from the shared random generator. update computes the mushroom's matrix first and derives
 * the spark targets from it, and render draws the mesh and the lines with that same matrix, so an
 * update for the same time has to come before each render. The curves in the mushroom namespace
 * depend on nothing but their arguments.
 */
#include "scenes/MushroomScene.h"

#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"
#include "scenes/CameraKeys.h"
#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"
#include "scenes/StarSky.h"

#include <cmath>

namespace vorna {

namespace {

// A swing past the cap, then a long descent below the mushroom to look up at its gills; angles in
// degrees.
constexpr CameraKey cameraKeys[] = {
    {CameraPath::Position, 0, {10, -300, -350}, {50, 30, 30}},
    {CameraPath::Position, 8, {300, -450, 250}, {-50, -30, 0}},
    {CameraPath::Position, 16, {10, -250, 250}, {0, 170, 70}},
    {CameraPath::Position, 48, {10, 1900, 1650}, {0, 0, 0}},
    {CameraPath::Rotation, 0, {20, -150, 0}, {0, 40, 10}},
    {CameraPath::Rotation, 16, {0, 0, 40}, {0, 10, -15}},
    {CameraPath::Rotation, 34, {0, 30, -40}, {0, 0, 0}},
};

// Orange, 225, 117, 0 out of 255. It colours the sparks and is also the mushroom's diffuse colour,
// so changing it here keeps the two alike.
const math::Vector4 sparkColour{0.88235295f, 0.45882353f, 0.0f, 1.0f};

// 0 at or below 0, 1 at or above 1, rising along half a cosine wave in between.
float easeInOut(float f) { return (1.0f - std::cos(pi * clampValue(f, 0.0f, 1.0f))) * 0.5f; }

}  // namespace

namespace mushroom {

float bulgeWidth(float t)
{
    // The clamp pins the cosine at -1 outside t = 7.875 to 8.125, which leaves a width of exactly
    // 1. At t = 8 the cosine is 1 and the width 1.5; at t = 8.0625 the cosine is 0 and the width
    // 1.25.
    return 1.0f + 0.5f * (std::cos(pi * clampValue(8.0f * (t - 8.0f), -1.0f, 1.0f)) + 1.0f) * 0.5f;
}

math::Matrix4 transform(float t)
{
    const float k = bulgeWidth(t);
    // Matrices apply from left to right, so the bulge widens the mesh along its own x and z before
    // it is rocked and tilted. With the scaling last, it would stretch along the world's axes
    // instead.
    return math::scaling(k, 1.0f, k) * math::rotationX(0.3f * std::sin(0.4f * t)) * math::rotationZ(0.3f);
}

float settleWeight(std::size_t index, float t)
{
    // Spark 0 starts at t = 2 and settles at t = 10. Spark 400 is one beat ahead, from t = 1 to t
    // = 9, and sparks above 800 are already partly on their way at t = 0.
    return easeInOut((0.0025f * static_cast<float>(index) + t - 2.0f) * 0.125f);
}

// The factor is one twelfth, so the shrinking takes twelve beats: at t = 14 the ease is at one
// half and the size is 2.75.
float sparkSize(float t) { return 5.5f * (1.0f - easeInOut((t - 8.0f) * 0.083333336f)); }

float gillReach(float t) { return clampValue((t - 8.0f) * 0.0625f, 0.0f, 1.0f); }

// The ease takes eight beats and is half done at t = 16, where the depth is 8.
float rippleDepth(float t) { return 16.0f * easeInOut((t - 12.0f) * 0.125f); }

}  // namespace mushroom

LoadResult MushroomScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    buildCameraPath(camera_, cameraKeys);

    if (const LoadResult loaded = effects_->add(
            {{skyEffect_, "genericsky_fx.cpp"}, {lineEffect_, "thinline_fx.cpp"}, {mushEffect_, "mushy_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }

    mushroomMesh_ = context.assets.mesh("mushroom3.X");
    skyMesh_ = context.assets.mesh("cylinder2.x");
    normalTexture_ = context.assets.texture("cloudnormal.dds");
    skyTexture_ = context.assets.texture("stars-1.jpg");

    std::vector<float> positions;
    std::vector<float> extras;
    // Without the mesh the count is 0 and the arrays below stay empty. update indexes
    // surfacePoints_ by this count, so it must match the number of position triples read here.
    particleCount_ = mushroomMesh_ != nullptr ? static_cast<int>(mushroomMesh_->readVertices(positions, extras)) : 0;
    // Widens three floats per vertex to four: the x of vertex 2 moves from index 6 to index 8. The
    // added w of 1 makes the vertex a point for the matrix in update.
    surfacePoints_.resize(positions.size() / 3 * 4);
    for (std::size_t i = 0; i < positions.size() / 3; ++i) {
        surfacePoints_[i * 4] = positions[i * 3];
        surfacePoints_[i * 4 + 1] = positions[i * 3 + 1];
        surfacePoints_[i * 4 + 2] = positions[i * 3 + 2];
        surfacePoints_[i * 4 + 3] = 1.0f;
    }
    // The mushroom and its gills stand without the sparks: a system that cannot be built (a
    // missing sprite, or a missing mushroom leaving no sparks to make) draws nothing.
    reportAndGoOn(particles_.create(context, *effects_, particleCount_, "partistar.png", 3));
    // The sparks draw from the shared generator before the gills do; swapping the two calls would
    // change both layouts.
    scatterSparks(context.random);
    particles_.setAmplitude(sparkColour.x, sparkColour.y, sparkColour.z, sparkColour.w);
    particles_.setFogRange(1000.0f, 2000.0f);
    particles_.setParamA(paramA_.data());
    particles_.setSizeAll(5.5f);
    growGillPaths(context.random);
    return {};
}

// Seven draws per spark, the last one unused: the count fixes every later scene's layout.
void MushroomScene::scatterSparks(RandomGenerator& random)
{
    auto draw = [&random] { return static_cast<float>(random.uniformSigned()); };
    const auto n = static_cast<std::size_t>(particleCount_);
    // The fourth velocity component stays 0, so the w of 1 given to each start position does not
    // change as the spark drifts.
    cloudVelocity_.assign(n * 4, 0.0f);
    cloudStart_.assign(n * 4, 0.0f);
    paramA_.assign(n, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            cloudVelocity_[i * 4 + c] = draw() * 80.5f;
        }
        for (int c = 0; c < 3; ++c) {
            cloudStart_[i * 4 + c] = draw() * 30.0f;
        }
        cloudStart_[i * 4 + 2] += 50.0f;
        cloudStart_[i * 4 + 3] = 1.0f;
        draw();
    }
    particlePositions_ = cloudStart_;
}

// Each gill starts under the cap's centre, heads outwards and down, and bends in a random walk that
// keeps pulling it downwards.
void MushroomScene::growGillPaths(RandomGenerator& random)
{
    auto draw = [&random] { return static_cast<float>(random.uniformSigned()); };
    for (int g = 0; g < gillCount; ++g) {
        SplinePath& path = gillPaths_[static_cast<std::size_t>(g)];
        const float a = draw() * pi;
        math::Vector3 d;
        d.x = draw() * std::cos(a) * 0.95f;
        // The added 0.3 keeps the first heading pointing downwards even for a draw of 0, which
        // gives -0.315 before normalizing.
        d.y = (static_cast<float>(random.uniform()) + 0.3f) * -1.05f;
        d.z = draw() * std::sin(a) * 0.95f;
        d = math::normalize(d);
        for (int i = 0; i < 100; ++i) {
            const float s = static_cast<float>(i) * 0.01f;
            // Each point is the current heading times its distance from the origin, not a step
            // added to the previous point. The same change of heading therefore moves later points
            // further: 0.1 more in d.x shifts the point at s = 0.5 by 80 units. The first point is
            // the origin for every gill.
            path.addPoint(s, 1600.0f * s * d.x, 1600.0f * s * d.y, 1600.0f * s * d.z);
            d.x += draw() * 0.25f;
            d.y -= draw() * 0.44f;
            d.z += draw() * 0.25f;
        }
        path.finalize();
        gillLines_[static_cast<std::size_t>(g)] = PathLine::create(*device, gillPoints, path);
        // An empty range hides the gill until update sets how much of it has grown.
        gillLines_[static_cast<std::size_t>(g)]->setVisibleRange(0.0f, 0.0f);
    }
}

void MushroomScene::update(const SceneContext&, float, float, float time)
{
    const float t = moveCamera(time);
    mushroomTransform_ = mushroom::transform(t);
    if (mushroomMesh_ != nullptr) {
        mushroomMesh_->setTransform(mushroomTransform_);
    }
    // The sparks drift out with their cloud and are pulled onto their vertices as it goes.
    for (std::size_t i = 0; i < static_cast<std::size_t>(particleCount_); ++i) {
        const float w = mushroom::settleWeight(i, t);
        // The vertex goes through this update's matrix, so a settled spark follows the mushroom as
        // it rocks and bulges.
        const math::Vector4 target = math::transform(
            {surfacePoints_[i * 4], surfacePoints_[i * 4 + 1], surfacePoints_[i * 4 + 2], surfacePoints_[i * 4 + 3]},
            mushroomTransform_);
        const float goal[4] = {target.x, target.y, target.z, target.w};
        for (std::size_t c = 0; c < 4; ++c) {
            float& p = particlePositions_[i * 4 + c];
            // The position is worked out afresh from the start and t, so no error builds up from
            // frame to frame. A start of 10 with velocity 2 is at 20 when t = 5; a goal of 100 and
            // a weight of 0.25 then pull it to 40. Weight 0 leaves the free drift and weight 1
            // lands on the goal.
            p = cloudStart_[i * 4 + c] + t * cloudVelocity_[i * 4 + c];
            p += (goal[c] - p) * w;
        }
    }
    if (t >= 8.0f) {
        particles_.setSizeAll(mushroom::sparkSize(t));
    }
    particles_.setPositions(particlePositions_.data());
    const float reach = mushroom::gillReach(t);
    for (const std::unique_ptr<PathLine>& line : gillLines_) {
        line->setVisibleRange(0.0f, reach);
    }
}

void MushroomScene::render(const SceneContext&, float, float, float time)
{
    const float t = time - windowStart;
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000U, 1.0f, 0);
    const math::Matrix4& view = camera_.viewMatrix();
    const math::Matrix4 projection = math::perspectiveFovLH(rightAngleLens, aspect, 0.1f, 20000.0f);

    drawStarSky(*effects_, skyEffect_, skyMesh_, skyTexture_, t, view, projection);
    drawMushroom(t, view, projection);
    drawGills(view, projection);
    const math::Matrix4 viewProjection = view * projection;
    // The billboards are built from the same view and projection they are rendered with, so this
    // has to be redone for each frame before render.
    particles_.buildBillboards(viewProjection, t);
    particles_.render(t, viewProjection, false);
}

void MushroomScene::drawMushroom(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    effects_->drawTechnique(
        mushEffect_, "Mushy",
        [&](fx::Effect& effect) {
            const math::Vector3 eye = camera_.position();
            effect.setVector("vecEye", {eye.x, eye.y, eye.z, 1.0f});
            effect.setMatrix("WorldMatrix", mushroomTransform_);
            effect.setMatrix("WorldViewProj", mushroomTransform_ * view * projection);
            effect.setFloat("fTime", t);
            effect.setFloat("growOffset", 6.0f);
            effect.setFloat("growSpeed", 0.02f);
            effect.setTexture("NormalTexture", normalTexture_);
            effect.setFloat("vdisturb", mushroom::rippleDepth(t));
            effect.setVector("vDiffuse", sparkColour);
            effect.setVector("vAmbient", {0.1f, 0.1f, 0.1f, 1.0f});
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
        },
        meshDraw(mushroomMesh_));
}

void MushroomScene::drawGills(const math::Matrix4& view, const math::Matrix4& projection)
{
    effects_->drawTechnique(
        lineEffect_, "ThinLine",
        [&](fx::Effect& effect) {
            // The gills share the mushroom's matrix, so their common origin, tilt and bulge stay
            // with the mesh. It is set once, since the lines differ only in their points.
            effect.setMatrix("WorldMatrix", mushroomTransform_);
            effect.setMatrix("WorldViewProj", mushroomTransform_ * view * projection);
            effect.setVector("vDiffuse", {0.4745098f, 0.5647059f, 1.0f, 1.0f});
        },
        [&](fx::Effect&) {
            for (const std::unique_ptr<PathLine>& line : gillLines_) {
                line->draw();
            }
        });
}

}  // namespace vorna
