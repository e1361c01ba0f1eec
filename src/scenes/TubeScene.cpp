/*
 * Plays a ride past stars, pipes and bars inside a layered tube. load builds the star arrays, the
 * pipe meshes and the key tracks. update turns the time into star depths, the visible part of the
 * pipes, bar matrices and a camera shake, and render draws from what update left, so update has to
 * run first for the same time. The field of view and the pipes' offset are the exception: they are
 * evaluated while drawing. Random numbers come from the context's shared generator, both in load
 * and during the shake.
 */
#include "scenes/TubeScene.h"

#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"
#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"

#include <cmath>

namespace vorna {

namespace {

constexpr int pipeRings = 2048;
constexpr int pipeSides = 8;
constexpr float pipeRadius = 4.5f;
constexpr float degreesToRadians = 0.01745328f;
// The background colour, 15, 13, 49 out of 255, used as the pipes' fog colour so that distant
// pipes fade into the cleared screen. render clears with the same colour written as 0xFF0F0D31, so
// the two must be changed together.
constexpr float clearRed = 15.0f / 255.0f;
constexpr float clearGreen = 13.0f / 255.0f;
constexpr float clearBlue = 49.0f / 255.0f;

}  // namespace

LoadResult TubeScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    if (const LoadResult loaded = effects_->add({{pipesEffect_, "pipes_fx.cpp"},
                                                 {tubeEffect_, "transputki_fx.cpp"},
                                                 {borderEffect_, "border_fx.cpp"},
                                                 {skyEffect_, "planarsky_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }
    tube::buildCameraPath(camera_);

    skySwirl_ = context.assets.texture("roipsu5.png");
    skyGradient_ = context.assets.texture("tunnegradi.png");
    // Stars are made before pipes because both take numbers from the same generator; the other
    // order would give different stars and different pipes.
    createStars(context);
    createPipes(context);

    tube::buildFieldOfViewTrack(fovTrack_);
    // The pipes are pulled towards the viewer, fast at first. The start key's long tangent only
    // works unfinalized: finalizing would give the end key an incoming tangent of that length.
    pipeOffsetTrack_.addKey(0, 0, 0, 0, -5000, 0, 0);
    pipeOffsetTrack_.addKey(70, -33000, 0, 0, 0, 0, 0);

    if (const LoadResult loaded = effects_->add({{barsEffect_, "box_fx.cpp"}}); !loaded.ok()) {
        return loaded;
    }
    bar_ = context.assets.mesh("rectanglebox.X");
    pipeStartTrack_.addKey(0, 0, 0, 0, 0, 0, 0);
    pipeStartTrack_.addKey(70, 0.7f, 0, 0, 0, 0, 0);
    pipeStartTrack_.finalize();
    pipeLengthTrack_.addKey(0, 0.05f, 0, 0, 0, 0, 0);
    pipeLengthTrack_.addKey(32, 0.15f, 0, 0, 0, 0, 0);
    pipeLengthTrack_.addKey(64, 0.15f, 0, 0, 0, 0, 0);
    pipeLengthTrack_.finalize();

    tubeLayer_ = context.assets.mesh("transputki.x");
    tubePattern_ = context.assets.texture("transparency.png");
    vignette_ = context.assets.texture("vignet3.png");
    skyBase_ = context.assets.texture("smoothparticle.jpg");
    return {};
}

void TubeScene::createStars(const SceneContext& context)
{
    // The tube is whole without its stars: a missing sprite leaves a system that draws nothing.
    reportAndGoOn(stars_.create(context, *effects_, starCount, "partistar.png", 3));
    RandomGenerator& random = context.random;
    const auto n = static_cast<std::size_t>(starCount);
    // Filling with 1 sets the w of each star; x, y and z are overwritten below.
    centres_.assign(n * 4, 1.0f);
    homePositions_.assign(n * 4, 1.0f);
    speeds_.resize(n);
    paramA_.assign(n, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        // Each star takes its draws in the order x, y, z, speed. Separate statements fix that
        // order, which C++ would leave open for arguments of a single call.
        const float x = signedDraw(random) * 500.0f;
        const float y = signedDraw(random) * 500.0f;
        // A draw of 0 gives -500 and a draw of 1 gives 3000.
        const float z = unitDraw(random) * 3500.0f - 500.0f;
        // Both arrays start out equal. update moves the depth in centres_ and reads the starting
        // depth from homePositions_, which must therefore stay untouched.
        for (std::vector<float>* target : {&centres_, &homePositions_}) {
            (*target)[i * 4] = x;
            (*target)[i * 4 + 1] = y;
            (*target)[i * 4 + 2] = z;
        }
        // Draws of -1 and 1 give speeds of 50 and 150, so no star in that range stands still or
        // runs backwards.
        speeds_[i] = signedDraw(random) * 50.0f + 100.0f;
    }
    stars_.setSizeAll(7.5f);
    stars_.setCount(starCount);
    stars_.setParamA(paramA_.data());
    stars_.setAmplitude(0.1529412f, 0.1098039f, 0.4705882f, 1.0f);  // indigo 39, 28, 120
    stars_.setFogRange(1000.0f, 2000.0f);
}

void TubeScene::createPipes(const SceneContext& context)
{
    tube::RingRun ring;
    RandomGenerator& random = context.random;
    for (int c = 0; c < tube::pipeCount; ++c) {
        const auto pipe = static_cast<std::size_t>(c);
        // Red is fixed and green varies from 100 to 215 out of 255 for draws from 0 to 1, which
        // runs from orange to yellow. The draw comes before pipePoints is handed the same
        // generator, so moving it would alter the pipes' shapes too.
        pipeColours_[pipe] = {254.0f / 255.0f, (unitDraw(random) * 115.0f + 100.0f) / 255.0f, 0.0f, 1.0f};
        SplinePath& path = pipePaths_[pipe];
        path.addPoint(0, 100, 100, 100);
        const auto points = tube::pipePoints(c, ring, random);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The points are spaced 0.005 apart along the path's parameter, so point 100 lies at
            // 0.5.
            path.addPoint(static_cast<float>(i) * 0.005f, points[i].x, points[i].y, points[i].z);
        }
        path.finalize();
        context.progress.step();
    }
    // The meshes are built once all the paths are finalized. Progress is stepped once for each
    // path and once for each mesh, so a change to either loop also changes the number of steps
    // reported.
    for (std::size_t c = 0; c < pipes_.size(); ++c) {
        pipes_[c] = PipeMesh::create(*device, pipeRings, pipeSides, pipePaths_[c], 32.0f, pipeRadius);
        context.progress.step();
    }
}

void TubeScene::rewind()
{
    Scene::rewind();
    // The camera and the field of view are put back to their start together. The latter is read
    // with evaluateForward in render, unlike the pipe tracks, which are read with evaluate.
    camera_.rewind();
    fovTrack_.rewind();
}

void TubeScene::update(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    camera_.evaluate(time - windowStart);

    // render uses the same limit, so once the stars are no longer drawn their positions are no
    // longer computed either.
    if (t < starsEnd) {
        for (std::size_t i = 0; i < speeds_.size(); ++i) {
            // The depth follows from the starting depth, the speed and t, not from the previous
            // frame, so the frame rate does not affect it. x and y keep the values given in
            // createStars.
            centres_[i * 4 + 2] = tube::starDepth(homePositions_[i * 4 + 2], speeds_[i], t);
        }
        stars_.setPositions(centres_.data());
    }

    const float start = pipeStartTrack_.evaluate(t).x;
    // The keys lie between 0.05 and 0.15; the clamp holds whatever the curve yields around them to
    // a fraction from 0 to 1.
    const float length = clampValue(pipeLengthTrack_.evaluate(t).x, 0.0f, 1.0f);
    for (const auto& pipe : pipes_) {
        pipe->setVisibleRange(start, length);
    }

    for (int i = 0; i < tube::barCount; ++i) {
        barMatrices_[static_cast<std::size_t>(i)] = tube::barMatrix(i, t);
    }

    // Cleared on each update so that the last offset does not linger once the shaking stops.
    shake_ = {};
    if (tube::shakes(t)) {
        // A weight of 0.5 gives k = 17.5, so a draw of 1 shifts the view by 17.5 units on that
        // axis. Fresh numbers are drawn on each update, so the frame rate decides how many are
        // taken from the shared generator.
        const float k = tube::shakeWeight(t) * 35.0f;
        RandomGenerator& random = context.random;
        shake_.x = signedDraw(random) * k;
        shake_.y = signedDraw(random) * k;
        shake_.z = signedDraw(random) * k;
    }
}

void TubeScene::render(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    // The shake goes into a copy of the view matrix. Row 3 is its translation, applied after the
    // rotation, so the picture moves along the viewer's own axes. The camera itself is not
    // changed, and the eye position passed to the pipes is free of the shake.
    math::Matrix4 view = camera_.viewMatrix();
    view(3, 0) += shake_.x;
    view(3, 1) += shake_.y;
    view(3, 2) += shake_.z;
    // The track holds degrees, which the projection below converts to radians.
    fieldOfView_ = fovTrack_.evaluateForward(time - windowStart).x;
    const math::Matrix4 projection = math::perspectiveFovLH(fieldOfView_ * degreesToRadians, aspect, 0.1f, 10000.0f);
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF0F0D31U, 1.0f, 0);

    drawSky(context.screenQuad, t, view, projection);
    drawPipes(t, view, projection);
    if (t < starsEnd) {
        const math::Matrix4 viewProjection = view * projection;
        stars_.buildBillboards(viewProjection, t);
        stars_.render(t, viewProjection, false);
    }
    if (tube::barsShown(t)) {
        drawBars(t, view, projection);
    }
    drawTube(t, view, projection);
    // The border comes last because it covers the whole screen and has to lie over everything
    // else.
    drawBorder(context.screenQuad, t);
}

void TubeScene::drawSky(const ScreenQuad& quad, float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    effects_->drawTechnique(
        skyEffect_, "PlanarSky2TexAnim",
        [&](fx::Effect& effect) {
            effect.setTexture("BaseTexture", skyBase_);
            effect.setFloat("fTime", t);
            effect.setVector("gradPos", {0.0f, 0.03f * t, 0.0f, 0.0f});
            effect.setFloat("ampl2", 0.6f);
            effect.setTexture("GradientTexture", skyGradient_);
            // The quad is stretched first and then slid to the left, so the slide is not scaled:
            // its offset is 0.5 at t = 0, 0 at t = 20 and -0.5 at t = 40.
            const math::Matrix4 world = math::scaling(3.34f, 1.152f, 1.0f) * math::translation(0.5f - 0.025f * t, 0, 0);
            effect.setMatrix("World", world);
            effect.setMatrix("World2", world);
            effect.setMatrix("WorldViewProj", world * view * projection);
            effect.setVector("fogColor", {0, 0, 0, 0});
            effect.setVector("fogPos", {1000.0f, 2000.0f, 0, 0});
            effect.setTexture("Base2Texture", skySwirl_);
        },
        screenQuadDraw(quad, *device));
}

void TubeScene::drawPipes(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    // The first callback sets what all the pipes share, the second changes only the colour for
    // each pipe, and the third draws it.
    effects_->drawObjects(
        pipesEffect_, "PipesSolidNormal", pipes_.size(),
        [&](fx::Effect& effect) {
            // The offset is stored in the track's x component but moves the pipes along z: 0 at t
            // = 0 and -33000 at the key at t = 70.
            const math::Matrix4 m = math::translation(0, 0, pipeOffsetTrack_.evaluate(t).x) * view * projection;
            const math::Vector3 eye = camera_.position();
            effect.setVector("vecEye", {eye.x, eye.y, eye.z, 1.0f});
            effect.setMatrix("WorldMatrix", m);
            effect.setMatrix("WorldViewProj", m);
            effect.setVector("lightPos", swayingPipeLight(t));
            effect.setVector("vAmbient", {0.1f, 0.0f, 0.0f, 1.0f});
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
            effect.setFloat("fogStart", 1000.0f);
            effect.setFloat("fogEnd", 1500.0f);
            effect.setVector("fogColor", {clearRed, clearGreen, clearBlue, 1.0f});
        },
        [&](fx::Effect& effect, std::size_t c) { effect.setVector("vDiffuse", pipeColours_[c]); },
        [&](fx::Effect&, std::size_t c) { pipes_[c]->draw(); });
}

void TubeScene::drawBars(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    // Without the box mesh the bars are left out and the rest of the scene still draws.
    if (bar_ == nullptr) {
        return;
    }
    const float flash = tube::barFlash(t);
    effects_->drawObjects(
        barsEffect_, "Box", barMatrices_.size(), [](fx::Effect&) {},
        [&](fx::Effect& effect, std::size_t i) {
            const math::Matrix4& world = barMatrices_[i];
            effect.setMatrix("World", world);
            effect.setMatrix("WorldViewProj", world * view * projection);
            effect.setFloat("fTime", t);
            // The flash is scaled down, so a flash of 1 gives an amplitude of 0.66.
            effect.setFloat("amplitude", flash * 0.66f);
            effect.setVector("diffuse", {0.0875f, 0.1575f, 0.2625f, 0.35f});
            effect.setFloat("fogStart", 0.0f);
            effect.setFloat("fogEnd", 15000.0f);
        },
        [&](fx::Effect& effect, std::size_t) { bar_->draw(effect); });
}

void TubeScene::drawTube(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    if (tubeLayer_ == nullptr) {
        return;
    }
    // Scroll of layer n, innermost (n = 0) first: each inner layer scrolls faster and sways its
    // own way. The layers are drawn outermost first.
    const math::Vector4 scroll[3] = {
        {4.0f, 2.0f, 0.12f * t + 0.123f, 0.5f * std::sin(0.02f * t)},
        {4.0f, 2.0f, 0.02f * t + 0.234f, -0.5f * std::sin(0.016f * t)},
        {4.0f, 2.0f, 0.01f * t + 0.456f, 0.0f},
    };
    effects_->drawObjects(
        tubeEffect_, "TransPutki", std::size(scroll), [](fx::Effect&) {},
        [&](fx::Effect& effect, std::size_t i) {
            // Counts down so that the outermost layer is drawn first: i = 0 gives n = 2 with scale
            // 2300 and ampl 0.81, i = 1 gives n = 1 with 1500 and 0.9, and i = 2 gives n = 0 with
            // 700 and 1. The scale along z is 700 for each layer, so they differ only in width.
            const std::size_t n = std::size(scroll) - 1 - i;
            const float s = static_cast<float>(n) * 800.0f + 700.0f;
            const math::Matrix4 world = math::scaling(s, s, 700.0f);
            effect.setMatrix("WorldMatrix", world);
            effect.setMatrix("WorldViewProj", world * view * projection);
            effect.setFloat("fTime", t);
            effect.setTexture("TransTexture", tubePattern_);
            effect.setFloat("ampl", std::pow(0.9f, static_cast<float>(n)));
            effect.setVector("texMul", scroll[n]);
        },
        [&](fx::Effect& effect, std::size_t) { tubeLayer_->draw(effect); });
}

void TubeScene::drawBorder(const ScreenQuad& quad, float t)
{
    effects_->drawTechnique(
        borderEffect_, "Border",
        [&](fx::Effect& effect) {
            effect.setTexture("BaseTexture", vignette_);
            effect.setFloat("fTime", t);
        },
        screenQuadDraw(quad, *device));
}

}  // namespace vorna
