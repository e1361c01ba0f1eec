#include "scenes/TubeScene.h"

#include "engine/DemoSystem.h"
#include "engine/PackAssets.h"
#include "engine/ScreenQuad.h"
#include "scene/RandomGenerator.h"

#include <cmath>
#include <utility>

namespace vorna {

namespace {

constexpr int pipeRings = 2048;
constexpr int pipeSides = 8;
constexpr float pipeRadius = 4.5f;
constexpr float degreesToRadians = 0.01745328f;
constexpr float clearRed = 15.0f / 255.0f;
constexpr float clearGreen = 13.0f / 255.0f;
constexpr float clearBlue = 49.0f / 255.0f;

void loadingStep()
{
    if (DemoSystem* system = DemoSystem::instance()) {
        system->loadingStep();
    }
}

float signedDraw() { return static_cast<float>(RandomGenerator::instance().uniformSigned()); }
float unitDraw() { return static_cast<float>(RandomGenerator::instance().uniform()); }

}  // namespace

LoadResult TubeScene::load(std::uint32_t width_, std::uint32_t height_, float aspect_, gfx::Device* device_)
{
    keepLoadArguments(width_, height_, aspect_, device_);
    effects_ = std::make_unique<EffectSet>(*device);
    const std::pair<int*, const char*> firstEffects[] = {{&pipesEffect_, "pipes_fx.cpp"},
                                                         {&tubeEffect_, "transputki_fx.cpp"},
                                                         {&borderEffect_, "border_fx.cpp"},
                                                         {&skyEffect_, "planarsky_fx.cpp"}};
    for (const auto& [index, name] : firstEffects) {
        *index = effects_->add(name);
        if (*index == -1) {
            return LoadError{LoadError::Kind::Effect, name, "could not be loaded", LoadError::effectFailed};
        }
    }
    tube::buildCameraPath(camera_);

    skySwirl_ = loadPackTexture(*device, "roipsu5.png");
    skyGradient_ = loadPackTexture(*device, "tunnegradi.png");
    createStars();
    createPipes();

    tube::buildFieldOfViewTrack(fovTrack_);
    // The pipes are pulled towards the viewer, fast at first. The start key's long tangent only
    // works unfinalized: finalizing would give the end key an incoming tangent of that length.
    pipeOffsetTrack_.addKey(0, 0, 0, 0, -5000, 0, 0);
    pipeOffsetTrack_.addKey(70, -33000, 0, 0, 0, 0, 0);

    barsEffect_ = effects_->add("box_fx.cpp");
    if (barsEffect_ == -1) {
        return LoadError{LoadError::Kind::Effect, "box_fx.cpp", "could not be loaded", LoadError::effectFailed};
    }
    bar_ = loadPackMesh(*device, "rectanglebox.X");
    pipeStartTrack_.addKey(0, 0, 0, 0, 0, 0, 0);
    pipeStartTrack_.addKey(70, 0.7f, 0, 0, 0, 0, 0);
    pipeStartTrack_.finalize();
    pipeLengthTrack_.addKey(0, 0.05f, 0, 0, 0, 0, 0);
    pipeLengthTrack_.addKey(32, 0.15f, 0, 0, 0, 0, 0);
    pipeLengthTrack_.addKey(64, 0.15f, 0, 0, 0, 0, 0);
    pipeLengthTrack_.finalize();

    tubeLayer_ = loadPackMesh(*device, "transputki.x");
    tubePattern_ = loadPackTexture(*device, "transparency.png");
    vignette_ = loadPackTexture(*device, "vignet3.png");
    skyBase_ = loadPackTexture(*device, "smoothparticle.jpg");
    return {};
}

void TubeScene::createStars()
{
    // The tube is whole without its stars: a missing sprite leaves a system that draws nothing.
    reportAndGoOn(stars_.create(*device, *effects_, starCount, "partistar.png", 3));
    const auto n = static_cast<std::size_t>(starCount);
    centres_.assign(n * 4, 1.0f);
    homePositions_.assign(n * 4, 1.0f);
    speeds_.resize(n);
    paramA_.assign(n, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = signedDraw() * 500.0f;
        const float y = signedDraw() * 500.0f;
        const float z = unitDraw() * 3500.0f - 500.0f;
        for (std::vector<float>* target : {&centres_, &homePositions_}) {
            (*target)[i * 4] = x;
            (*target)[i * 4 + 1] = y;
            (*target)[i * 4 + 2] = z;
        }
        speeds_[i] = signedDraw() * 50.0f + 100.0f;
    }
    stars_.setSizeAll(7.5f);
    stars_.setCount(starCount);
    stars_.setParamA(paramA_.data());
    stars_.setAmplitude(0.1529412f, 0.1098039f, 0.4705882f, 1.0f);  // indigo 39, 28, 120
    stars_.setFogRange(1000.0f, 2000.0f);
}

void TubeScene::createPipes()
{
    tube::RingRun ring;
    for (int c = 0; c < tube::pipeCount; ++c) {
        const auto pipe = static_cast<std::size_t>(c);
        pipeColours_[pipe] = {254.0f / 255.0f, (unitDraw() * 115.0f + 100.0f) / 255.0f, 0.0f, 1.0f};
        SplinePath& path = pipePaths_[pipe];
        path.addPoint(0, 100, 100, 100);
        const auto points = tube::pipePoints(c, ring, RandomGenerator::instance());
        for (std::size_t i = 0; i < points.size(); ++i) {
            path.addPoint(static_cast<float>(i) * 0.005f, points[i].x, points[i].y, points[i].z);
        }
        path.finalize();
        loadingStep();
    }
    for (std::size_t c = 0; c < pipes_.size(); ++c) {
        pipes_[c] = PipeMesh::create(*device, pipeRings, pipeSides, pipePaths_[c], 32.0f, pipeRadius);
        loadingStep();
    }
}

float TubeScene::clockTime(float frameTime) const
{
    const DemoSystem* system = DemoSystem::instance();
    return (system != nullptr ? system->currentBeat() : frameTime) - windowStart;
}

void TubeScene::rewind()
{
    Scene::rewind();
    camera_.rewind();
    fovTrack_.rewind();
}

void TubeScene::update(float, float, float time)
{
    const float t = time - windowStart;
    camera_.evaluate(clockTime(time));

    if (t < starsEnd) {
        for (std::size_t i = 0; i < speeds_.size(); ++i) {
            centres_[i * 4 + 2] = tube::starDepth(homePositions_[i * 4 + 2], speeds_[i], t);
        }
        stars_.setPositions(centres_.data());
    }

    const float start = pipeStartTrack_.evaluate(t).x;
    const float length = clampValue(pipeLengthTrack_.evaluate(t).x, 0.0f, 1.0f);
    for (const auto& pipe : pipes_) {
        pipe->setVisibleRange(start, length);
    }

    for (int i = 0; i < tube::barCount; ++i) {
        barMatrices_[static_cast<std::size_t>(i)] = tube::barMatrix(i, t);
    }

    shake_ = {};
    if (tube::shakes(t)) {
        const float k = tube::shakeWeight(t) * 35.0f;
        shake_.x = signedDraw() * k;
        shake_.y = signedDraw() * k;
        shake_.z = signedDraw() * k;
    }
}

void TubeScene::render(float, float, float time)
{
    const float t = time - windowStart;
    math::Matrix4 view = camera_.viewMatrix();
    view(3, 0) += shake_.x;
    view(3, 1) += shake_.y;
    view(3, 2) += shake_.z;
    fieldOfView_ = fovTrack_.evaluateForward(clockTime(time)).x;
    const math::Matrix4 projection = math::perspectiveFovLH(fieldOfView_ * degreesToRadians, aspect, 0.1f, 10000.0f);
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF0F0D31U, 1.0f, 0);

    drawSky(t, view, projection);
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
    drawBorder(t);
}

void TubeScene::drawSky(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    fx::Effect* effect = nullptr;
    const std::uint32_t passes = effects_->begin(skyEffect_, "PlanarSky2TexAnim", effect);
    if (effect != nullptr) {
        effect->setTexture("BaseTexture", skyBase_);
        effect->setFloat("fTime", t);
        effect->setVector("gradPos", {0.0f, 0.03f * t, 0.0f, 0.0f});
        effect->setFloat("ampl2", 0.6f);
        effect->setTexture("GradientTexture", skyGradient_);
        const math::Matrix4 world = math::scaling(3.34f, 1.152f, 1.0f) * math::translation(0.5f - 0.025f * t, 0, 0);
        effect->setMatrix("World", world);
        effect->setMatrix("World2", world);
        effect->setMatrix("WorldViewProj", world * view * projection);
        effect->setVector("fogColor", {0, 0, 0, 0});
        effect->setVector("fogPos", {1000.0f, 2000.0f, 0, 0});
        effect->setTexture("Base2Texture", skySwirl_);
    }
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        effects_->beginPass(skyEffect_, pass);
        ScreenQuad::instance()->draw(*device);
        effects_->endPass(skyEffect_);
    }
    effects_->end(skyEffect_);
}

void TubeScene::drawPipes(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    fx::Effect* effect = nullptr;
    const std::uint32_t passes = effects_->begin(pipesEffect_, "PipesSolidNormal", effect);
    if (effect == nullptr) {
        effects_->end(pipesEffect_);
        return;
    }
    const math::Matrix4 m = math::translation(0, 0, pipeOffsetTrack_.evaluate(t).x) * view * projection;
    const math::Vector3 eye = camera_.position();
    effect->setVector("vecEye", {eye.x, eye.y, eye.z, 1.0f});
    effect->setMatrix("WorldMatrix", m);
    effect->setMatrix("WorldViewProj", m);
    effect->setVector("lightPos", math::normalize(math::Vector4{std::sin(t) * 0.125f, 1.0f,
                                                                std::sin(1.35f * t) * 0.1f, 0.0f}));
    effect->setVector("vAmbient", {0.1f, 0.0f, 0.0f, 1.0f});
    effect->setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
    effect->setFloat("fogStart", 1000.0f);
    effect->setFloat("fogEnd", 1500.0f);
    effect->setVector("fogColor", {clearRed, clearGreen, clearBlue, 1.0f});
    for (std::size_t c = 0; c < pipes_.size(); ++c) {
        effect->setVector("vDiffuse", pipeColours_[c]);
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            effects_->beginPass(pipesEffect_, pass);
            pipes_[c]->draw();
            effects_->endPass(pipesEffect_);
        }
    }
    effects_->end(pipesEffect_);
}

void TubeScene::drawBars(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    fx::Effect* effect = nullptr;
    const std::uint32_t passes = effects_->begin(barsEffect_, "Box", effect);
    if (effect == nullptr || bar_ == nullptr) {
        effects_->end(barsEffect_);
        return;
    }
    const float flash = tube::barFlash(t);
    for (const math::Matrix4& world : barMatrices_) {
        effect->setMatrix("World", world);
        effect->setMatrix("WorldViewProj", world * view * projection);
        effect->setFloat("fTime", t);
        effect->setFloat("amplitude", flash * 0.66f);
        effect->setVector("diffuse", {0.0875f, 0.1575f, 0.2625f, 0.35f});
        effect->setFloat("fogStart", 0.0f);
        effect->setFloat("fogEnd", 15000.0f);
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            effects_->beginPass(barsEffect_, pass);
            bar_->draw(*effect);
            effects_->endPass(barsEffect_);
        }
    }
    effects_->end(barsEffect_);
}

void TubeScene::drawTube(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    fx::Effect* effect = nullptr;
    const std::uint32_t passes = effects_->begin(tubeEffect_, "TransPutki", effect);
    if (effect == nullptr || tubeLayer_ == nullptr) {
        effects_->end(tubeEffect_);
        return;
    }
    // Scroll of layer n, innermost (n = 0) first: each inner layer scrolls faster and sways its
    // own way. The layers are drawn outermost first.
    const math::Vector4 scroll[3] = {
        {4.0f, 2.0f, 0.12f * t + 0.123f, 0.5f * std::sin(0.02f * t)},
        {4.0f, 2.0f, 0.02f * t + 0.234f, -0.5f * std::sin(0.016f * t)},
        {4.0f, 2.0f, 0.01f * t + 0.456f, 0.0f},
    };
    for (int n = 2; n >= 0; --n) {
        const float s = static_cast<float>(n) * 800.0f + 700.0f;
        const math::Matrix4 world = math::scaling(s, s, 700.0f);
        effect->setMatrix("WorldMatrix", world);
        effect->setMatrix("WorldViewProj", world * view * projection);
        effect->setFloat("fTime", t);
        effect->setTexture("TransTexture", tubePattern_);
        effect->setFloat("ampl", std::pow(0.9f, static_cast<float>(n)));
        effect->setVector("texMul", scroll[n]);
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            effects_->beginPass(tubeEffect_, pass);
            tubeLayer_->draw(*effect);
            effects_->endPass(tubeEffect_);
        }
    }
    effects_->end(tubeEffect_);
}

void TubeScene::drawBorder(float t)
{
    fx::Effect* effect = nullptr;
    const std::uint32_t passes = effects_->begin(borderEffect_, "Border", effect);
    if (effect != nullptr) {
        effect->setTexture("BaseTexture", vignette_);
        effect->setFloat("fTime", t);
    }
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        effects_->beginPass(borderEffect_, pass);
        ScreenQuad::instance()->draw(*device);
        effects_->endPass(borderEffect_);
    }
    effects_->end(borderEffect_);
}

}  // namespace vorna
