#include "scenes/CreditsScene.h"

#include "scenes/CameraKeys.h"
#include "scenes/EffectDraws.h"
#include "scenes/LandscapeTrees.h"

#include "drawables/MeshGrowth.h"
#include "engine/DemoSystem.h"
#include "engine/PackAssets.h"
#include "scenes/DuskSky.h"
#include "scenes/RockSpiral.h"
#include "scenes/SceneMaths.h"

#include <cmath>
#include <string>

namespace vorna {

namespace {

// The viewer. The two keys at 60 on each track make a hard cut: the path passes the first at once.
constexpr CameraKey viewerKeys[] = {
    {CameraPath::Position, 0, {-1322, 4036.95f, -400}, {50, 100, -15}},
    {CameraPath::Position, 12, {-1122, 4036.95f, -460}, {150, -100, -5}},
    {CameraPath::Position, 36.5f, {202, 3536.95f, -480}, {80, 30, -5}},
    {CameraPath::Position, 54, {2922, 3936.95f, -520}, {-50, 50, 30}},
    {CameraPath::Position, 60, {2822, 4136.95f, -340}, {-50, 50, 25}},
    {CameraPath::Position, 60, {4202, -3836.95f, 99}, {-150, -50, 150}},
    {CameraPath::Position, 79, {3622, -2136.95f, 3599}, {0, -50, 150}},
    {CameraPath::Rotation, 0, {90, 0, -40}, {0, 0, -5}},
    {CameraPath::Rotation, 16, {90, 0, -60}, {5, 0, -5}},
    {CameraPath::Rotation, 32, {110, 0, -75}, {-5, 0, 10}},
    {CameraPath::Rotation, 55, {90, 0, -10}, {2, 5, -5}},
    {CameraPath::Rotation, 60, {125, 0, -30}, {-5, 0, -10}},
    {CameraPath::Rotation, 60, {90, 0, 180}, {10, 5, -10}},
    {CameraPath::Rotation, 76, {180, 0, 140}, {5, -5, -10}},
    {CameraPath::Rotation, 80, {190, 0, 120}, {5, -10, -10}},
};

// The spotlight: it drifts slowly along the valley, looking down at the ground.
constexpr CameraKey spotlightKeys[] = {
    {CameraPath::Position, 0, {160, 3050, 650}, {0, 0, 0}},
    {CameraPath::Position, 90, {160, 750, 750}, {0, 0, 0}},
    {CameraPath::Rotation, 0, {75, 0, 0}, {0, 0, 0}},
    {CameraPath::Rotation, 8, {75, 0, 0}, {0, 0, 0}},
};

constexpr const char* creditNames[CreditsScene::creditCount] = {"credit1_.X", "credit2_.X", "credit3_.X"};
// Each credit is gone at its end beat; its effect dissolves it over grow.x beats from grow.y.
constexpr float creditEnd[CreditsScene::creditCount] = {18, 43, 60};
constexpr float creditGrowOffset[CreditsScene::creditCount] = {132, 130, 172};
constexpr float creditGrowSpeed[CreditsScene::creditCount] = {0.01f, 650, 600};
constexpr math::Vector4 creditGrow[CreditsScene::creditCount] = {{6, 12, 0, 0}, {8, 35, 0, 0}, {6, 54, 0, 0}};
// Where the credits stand; the tubes run between them.
constexpr math::Vector3 creditPlaces[CreditsScene::creditCount] = {
    {750, -4000, 400}, {-470, -3300, 500}, {-2950, -3650, 500}};
constexpr float creditTurns[CreditsScene::creditCount] = {0.6f, 0.7f, 0.0f};

constexpr const char* treeMeshNames[3] = {"puu6_.x", "puu7_o.x", "puu8_o.x"};
// One tree mesh serves every tree.
constexpr int drawnTreeSlot = 3;

// The texture-space bias for the spotlight's 1024 map: y flipped, half a texel in.
const math::Matrix4 spotBias = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.500488f, 0.500488f, 0, 1}}};

math::Matrix4 worldOf(const MeshObject* mesh)
{
    math::Matrix4 first = math::Matrix4::identity();
    math::Matrix4 second;
    if (mesh != nullptr) {
        mesh->getTransform(first, second);
    }
    return first;
}


}  // namespace

namespace credits {

CreditLight creditLight(float t, float end, RandomGenerator& random)
{
    const float a = 0.4f * (t - end + 14.0f);
    CreditLight light;
    if (a < 0.0f) {
        light.diffuse = 0.0f;
    } else if (a < 1.5f) {
        light.diffuse = clampValue(unitDraw(random) * a, 0.0f, 0.6f);
        light.flash = unitDraw(random);
    } else if (a < 3.2f) {
        light.diffuse = 0.6f;
    } else {
        light.diffuse = clampValue((a - 3.2f) * 0.4f + 0.6f, 0.0f, 0.9f);
    }
    return light;
}

math::Matrix4 boxWorld(int k, float t)
{
    const auto fk = static_cast<float>(k);
    // Neighbours turn in opposite senses.
    const float e = k % 2 == 0 ? std::sin(0.35f * fk + t) * 0.08f + 0.1f + 0.125f * t
                               : -(std::sin(0.35f * fk + t + 0.5f) * 0.08f + 0.1f + 0.125f * t);
    const float sx = (t - 144.0f) * 0.6f + 5.0f;
    const float sy = (t - 68.0f) * 25.0f + 70.0f;
    return math::scaling(sx, sy, sx) * math::translation(700, 0, 0) * math::rotationX(pi / 2) *
        math::rotationZ(0.36959913f * fk + e) * math::translation(rockOffset.x, rockOffset.y, rockOffset.z);
}

int visibleRocks(float t)
{
    int count = 0;
    while (count < CreditsScene::rockCount && t + 8.0f - 0.1f * static_cast<float>(count) >= 1.0f) {
        ++count;
    }
    return count;
}

}  // namespace credits

CreditsScene::~CreditsScene() = default;

LoadResult CreditsScene::load(std::uint32_t width_, std::uint32_t height_, float aspect_, gfx::Device* device_)
{
    keepLoadArguments(width_, height_, aspect_, device_);
    effects_ = std::make_unique<EffectSet>(*device);
    if (const LoadResult loaded = effects_->add({{shadowEffect_, "shadow_fx.cpp"},
                                                 {skyEffect_, "sky_fx.cpp"},
                                                 {terrainEffect_, "splashdisc_fx.cpp"},
                                                 {creditEffect_, "mob_fx.cpp"},
                                                 {treeEffect_, "oldmodel_fx.cpp"},
                                                 {feedbackEffect_, "feedback_fx.cpp"},
                                                 {boxEffect_, "box_fx.cpp"},
                                                 {pipeEffect_, "pipes_fx.cpp"},
                                                 {rockEffect_, "building_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }
    buildCameraPath(viewer_, viewerKeys);
    buildCameraPath(spotlight_, spotlightKeys);

    terrain_ = loadPackMesh(*device, "maastoa3.X");
    skyDome_ = loadPackMesh(*device, "cylinder2.x");
    for (int k = 0; k < creditCount; ++k) {
        creditMeshes_[k] = loadPackMesh(*device, creditNames[k]);
    }
    rock_ = loadPackMesh(*device, "kallio.X");
    box_ = loadPackMesh(*device, "ringbox.X");
    // The credits grow along their vertex order, which runs left to right.
    for (MeshObject* credit : creditMeshes_) {
        if (credit != nullptr) {
            prepareGrowth(*credit, static_cast<int>(GrowthOrder::Descending));
        }
    }

    if (LoadResult shadow = createShadowTarget(); !shadow.ok()) {
        return shadow;
    }
    if (const DemoSystem* system = DemoSystem::instance(); system != nullptr) {
        volumeNoise_ = system->volumeNoiseTexture();
    }
    clouds_ = loadPackTexture(*device, "clouds9.png");
    clouds_ = loadPackTexture(*device, "clouds9.png");
    gradient_ = loadPackTexture(*device, "gradient4.png");
    gradient_ = loadPackTexture(*device, "gradient4.png");
    stars_ = loadPackTexture(*device, "bluestars.jpg");

    for (int k = 0; k < creditCount; ++k) {
        if (creditMeshes_[k] != nullptr) {
            creditMeshes_[k]->setTransform(math::rotationX(-pi) * math::rotationZ(creditTurns[k]) *
                                           math::translation(creditPlaces[k]));
        }
    }

    for (int slot = 0; slot < treeCount; ++slot) {
        trees_[slot] = loadPackMesh(*device, treeMeshNames[slot % 3]);
    }
    for (int slot = 0; slot < 3; ++slot) {
        if (trees_[slot] != nullptr) {
            prepareGrowth(*trees_[slot], static_cast<int>(GrowthOrder::FirstUseByFaces));
        }
    }
    placeTrees();

    if (LoadResult hidden = fillHiddenSystems(); !hidden.ok()) {
        return hidden;
    }
    spotTexture_ = loadPackTexture(*device, "spotlight.png");
    buildTubes();
    gradientRandom_ = loadPackTexture(*device, "gradientrandom.png");
    buildRockTower();
    fillClouds();
    fillOrbit();
    for (ParticleSystem* system : {&cloudSystem_, &orbitSystem_}) {
        system->setFogRange(25000, 50000);
        system->setAmplitude(1, 1, 1, 1);
    }
    return {};
}

LoadResult CreditsScene::createShadowTarget()
{
    constexpr std::uint32_t size = 1024;
    shadowTarget_ = device->createTexture(size, size, 1, gfx::Usage::RenderTarget, gfx::Format::X8R8G8B8);
    if (!shadowTarget_) {
        return LoadError::renderTarget("shadow map", size, size, "could not be created");
    }
    shadowSurface_ = shadowTarget_->surfaceLevel(0);
    if (!shadowSurface_) {
        return LoadError::renderTarget("shadow map", size, size, "gave no surface to draw into");
    }
    // Nothing is ever drawn into the map: white leaves the spotlight unshadowed everywhere.
    const gfx::SurfacePtr target = device->getRenderTarget(0);
    const gfx::SurfacePtr depth = device->getDepthStencilSurface();
    device->setRenderTarget(0, shadowSurface_);
    device->setDepthStencilSurface(nullptr);
    device->clear(gfx::ClearFlag::Target, 0xFFFFFFFFU, 1.0f, 0);
    device->setRenderTarget(0, target);
    device->setDepthStencilSurface(depth);
    return {};
}

void CreditsScene::placeTrees()
{
    RandomGenerator& random = RandomGenerator::instance();
    // Every slot draws its angle, the twelve without a tree too.
    for (int slot = 0; slot < treeSlots; ++slot) {
        treeAngle_[slot] = signedDraw(random) * pi;
        if (slot < treeCount) {
            treePositions_[slot] = {landscape::treeFeet[slot][0], -landscape::treeFeet[slot][2], landscape::treeFeet[slot][1]};
        }
    }
    for (int k = 0; k < treeCount; ++k) {
        const math::Vector3 p = treePositions_[k];
        treeWorld_[k] = math::scaling(5, 5, 5) * math::rotationX(-pi / 2) * math::rotationZ(treeAngle_[k]) *
            math::translation(p.x, p.z, p.y);
        if (trees_[k] != nullptr) {
            trees_[k]->setTransform(treeWorld_[k]);
        }
        // Each tree starts two beats after the one before and grows for 32 beats.
        treeGrow_[k] = {32.0f, 2.0f * static_cast<float>(k) + 8.0f, 0.0f, 0.0f};
    }
}

LoadResult CreditsScene::fillHiddenSystems()
{
    RandomGenerator& random = RandomGenerator::instance();
    // Neither system is ever drawn; their draws are part of every later scene's layout. A ground
    // system that cannot be built is passed over; an attractor that cannot be built fails the load.
    reportAndGoOn(groundSystem_.create(*device, *effects_, groundParticles, "shrineground.png", 0));
    std::vector<float> ground(std::size_t(groundParticles) * 4);
    for (std::size_t i = 0; i < ground.size(); i += 4) {
        ground[i] = signedDraw(random) * 250.0f;
        ground[i + 1] = signedDraw(random) * 250.0f;
        ground[i + 2] = -50.0f * unitDraw(random);
        ground[i + 3] = 1.0f;
    }
    groundSystem_.setPositions(ground.data());
    groundSystem_.setSizeAll(15.5f);

    if (LoadResult attractor = attractorSystem_.create(*device, *effects_, attractorParticles, "smoothparticle.jpg", 0);
        !attractor.ok()) {
        return attractor;
    }
    std::vector<float> centres(std::size_t(attractorParticles) * 4);
    std::vector<float> sizes(attractorParticles);
    for (int j = 0; j < attractorParticles; ++j) {
        const math::Vector3 tree = treePositions_[j];
        const float dx = signedDraw(random) * 2500.0f;
        const float dy = signedDraw(random) * 2500.0f;
        const float dz = signedDraw(random) * 1250.0f;
        centres[std::size_t(j) * 4] = tree.x + dx;
        centres[std::size_t(j) * 4 + 1] = tree.z + dy;
        centres[std::size_t(j) * 4 + 2] = tree.y + dz;
        sizes[j] = signedDraw(random) * 0.9375f + 1.0f;
        // Phase, speed, radius and height of a motion the system never shows.
        signedDraw(random);
        unitDraw(random);
        unitDraw(random);
        unitDraw(random);
    }
    attractorSystem_.setCount(attractorParticles);
    attractorSystem_.setPositions(centres.data());
    attractorSystem_.setSizes(sizes.data());
    return {};
}

void CreditsScene::buildTubes()
{
    RandomGenerator& random = RandomGenerator::instance();
    // The tubes hang 4940 below the credits and are drawn lifted by 5000, sagging upwards.
    constexpr float drop = 4940.0f;
    for (int m = 0; m < 2; ++m) {
        const math::Vector3 a = creditPlaces[m] + math::Vector3{0, 0, drop};
        const math::Vector3 b = creditPlaces[m + 1] + math::Vector3{0, 0, drop};
        for (int k = 0; k < tubePoints; ++k) {
            const float s = static_cast<float>(k) * 0.0434783f;
            math::Vector3 p = a * (1.0f - s) + b * s;
            const float w = std::sin(s * pi);
            p.x += signedDraw(random) * 37.0f * w;
            p.y += signedDraw(random) * 37.0f * w;
            p.z -= 4.0f * 25.0f * w;
            pipeTracks_[m].addPoint(s, p.x, p.y, p.z);
        }
    }
    for (int m = 0; m < 2; ++m) {
        pipeTracks_[m].finalize();
        pipes_[m] = PipeMesh::create(*device, 256, 8, pipeTracks_[m], 32.0f, 1.5f);
    }
}

void CreditsScene::buildRockTower()
{
    rockPath_ = rockPath();
    for (int i = 0; i < rockCount; ++i) {
        math::Vector3& p = rockPath_[i];
        p = p * 12.5f;
        const float s = (50.0f - 0.1f * static_cast<float>(i)) * 2.0f;
        rockWorld_[i] = math::scaling(s, s, 0.75f * s) * math::rotationX(-pi / 2) *
            math::rotationZ(pi / 2 - 0.15702182f * static_cast<float>(i)) *
            math::translation(p.x + credits::rockOffset.x, p.y + credits::rockOffset.y,
                              credits::rockOffset.z - 1.35f * p.z + 1050.0f);
    }
}

void CreditsScene::Particles::resize(std::size_t count, std::size_t motions)
{
    centres.assign(count * 4, 0.0f);
    size.resize(count);
    fade.resize(count);
    paramA.resize(count);
    phase.resize(count * motions);
    rate.resize(count * motions);
}

void CreditsScene::Particles::handTo(ParticleSystem& system, int count) const
{
    system.setCount(count);
    system.setParamB(fade.data());
    system.setPositions(centres.data());
    system.setSizes(size.data());
    system.setParamA(paramA.data());
}

void CreditsScene::fillClouds()
{
    RandomGenerator& random = RandomGenerator::instance();
    // The rock tower stands without its clouds: a system that cannot be built draws nothing.
    reportAndGoOn(cloudSystem_.create(*device, *effects_, cloudParticles, "transparency.png", 2));
    const auto n = std::size_t(cloudParticles);
    cloud_.resize(n, 2);
    for (std::size_t j = 0; j < n; ++j) {
        float* centre = &cloud_.centres[j * 4];
        centre[0] = credits::rockOffset.x + signedDraw(random) * 600.0f;
        centre[1] = credits::rockOffset.y + signedDraw(random) * 600.0f;
        centre[2] = credits::rockOffset.z - unitDraw(random) * 12000.0f;
        cloud_.size[j] = (unitDraw(random) + 1.0f) * 500.0f;
        cloud_.fade[j] = cloud_.paramA[j] = unitDraw(random);
        cloud_.phase[j * 2] = signedDraw(random) * pi;
        cloud_.rate[j * 2] = signedDraw(random) * 0.5f + 0.1f;
        cloud_.phase[j * 2 + 1] = signedDraw(random) * pi;
        cloud_.rate[j * 2 + 1] = signedDraw(random) * 0.5f + 0.1f;
        unitDraw(random);  // a spare value nothing reads
    }
    cloud_.handTo(cloudSystem_, cloudParticles);
}

void CreditsScene::fillOrbit()
{
    RandomGenerator& random = RandomGenerator::instance();
    // As the clouds: the show goes on without the orbiting sparks.
    reportAndGoOn(orbitSystem_.create(*device, *effects_, orbitParticles, "smoothparticle.jpg", 0));
    const auto n = std::size_t(orbitParticles);
    orbit_.resize(n, 3);
    for (std::size_t j = 0; j < n; ++j) {
        orbit_.size[j] = unitDraw(random) * 10.0f + 30.0f;
        orbit_.fade[j] = orbit_.paramA[j] = unitDraw(random) * 0.3f + 0.7f;
        orbit_.phase[j * 3] = signedDraw(random) * pi;
        orbit_.rate[j * 3] = signedDraw(random) * 0.3f + 0.1f;
        orbit_.phase[j * 3 + 1] = signedDraw(random) * pi;
        orbit_.rate[j * 3 + 1] = signedDraw(random) * 0.3f + 0.1f;
        orbit_.phase[j * 3 + 2] = signedDraw(random) * pi;
        // Slow along the tower, so the sparks climb and fall over many beats.
        orbit_.rate[j * 3 + 2] = signedDraw(random) * 0.01f + 0.005f;
    }
    orbit_.handTo(orbitSystem_, orbitParticles);
}

void CreditsScene::rewind()
{
    Scene::rewind();
    viewer_.rewind();
    spotlight_.rewind();
}

void CreditsScene::update(float, float, float time)
{
    const float t = time - windowStart;
    viewer_.evaluate(t);
    spotlight_.evaluate(t);
    if (terrain_ != nullptr) {
        terrain_->setTransform(math::rotationX(-pi / 2));
    }
    if (t > boxesStart) {
        for (int k = 0; k < boxCount; ++k) {
            boxWorld_[k] = credits::boxWorld(k, t);
        }
    }
    for (const auto& pipe : pipes_) {
        pipe->setVisibleRange(0.0f, 1.0f);
    }

    // The clouds swell and flare while the credits run, then settle into a calmer drift.
    const bool early = t < 60.0f;
    for (std::size_t j = 0; j < cloud_.fade.size(); ++j) {
        const float fade = std::sin(t * cloud_.rate[j * 2] + cloud_.phase[j * 2]);
        const float swell = std::sin(t * cloud_.rate[j * 2 + 1] + cloud_.phase[j * 2 + 1]) + 1.0f;
        cloud_.fade[j] = early ? 1.5f * fade : 0.6f * fade + 0.5f;
        cloud_.size[j] = early ? swell * 800.0f : swell * 400.0f;
    }
    cloudSystem_.setParamB(cloud_.fade.data());
    cloudSystem_.setSizes(cloud_.size.data());

    for (std::size_t j = 0; j < orbit_.size.size(); ++j) {
        const float* phase = &orbit_.phase[j * 3];
        const float* rate = &orbit_.rate[j * 3];
        float* centre = &orbit_.centres[j * 4];
        centre[0] = std::cos(t * rate[0] + phase[0]) * 1750.0f + credits::rockOffset.x;
        centre[1] = std::cos(t * rate[1] + phase[1]) * 1750.0f + credits::rockOffset.y;
        centre[2] = credits::rockOffset.z - std::cos(t * rate[2] + phase[2]) * 12000.0f;
    }
    orbitSystem_.setPositions(orbit_.centres.data());
}

void CreditsScene::render(float, float, float time)
{
    const float t = time - windowStart;
    const math::Matrix4 view = viewer_.viewMatrix();
    const math::Matrix4 projection = math::perspectiveFovLH(1.5707951f, aspect, 0.1f, 200000.0f);
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000U, 1.0f, 0);

    drawCreditLights(t);
    drawTerrain(t, view, projection);
    // Behind the opaque ground, which leaves it only the pixels it shows; before the glowing
    // credits, which add onto it.
    drawSky(t, view, projection);
    drawCredits(t, view, projection);
    drawTrees(t, view, projection);
    drawTubes(view, projection);
    drawRocks(t, view, projection);
    const math::Matrix4 viewProjection = view * projection;
    for (ParticleSystem* system : {&cloudSystem_, &orbitSystem_}) {
        system->buildBillboards(viewProjection, t);
        system->render(t, viewProjection, false);
    }
    if (t > boxesStart) {
        drawBoxes(t, view, projection);
    }
}

void CreditsScene::drawSky(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    drawDuskSky(*effects_, skyEffect_, {skyDome_, clouds_, gradient_, stars_, true}, t, view, projection);
}

void CreditsScene::drawTerrain(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    static constexpr math::Vector4 splashPoints[4] = {{-15, -30, 0, 0}, {10, 15, 0, 0}, {20, 30, 0, 0}, {40, 40, 0, 0}};
    static constexpr float splashTimes[4] = {2, 4, 6, 8};
    const math::Matrix4 world = worldOf(terrain_);
    const math::Matrix4 viewInverse = math::inverse(view).value_or(math::Matrix4::identity());
    const math::Matrix4 eyePlace = math::translation(viewInverse(3, 0), viewInverse(3, 1), viewInverse(3, 2));
    const math::Matrix4 cameraInverse = math::inverse(viewer_.cameraMatrix()).value_or(math::Matrix4::identity());
    const math::Matrix4 lightViewProjection =
        spotlight_.viewMatrix() * math::perspectiveFovLH(1.2217305f, 1.0f, 0.1f, 3000.0f);
    effects_->drawTechnique(
        terrainEffect_, "Splash",
        [&](fx::Effect& effect) {
            effect.setFloat("cloudDensity", 0.0f);
            effect.setVectorArray("splashPoints", splashPoints, 4);
            effect.setFloatArray("splashTimes", splashTimes, 4);
            effect.setMatrix("inv_view_matrix", viewInverse);
            effect.setMatrix("viewmatrix", view);
            effect.setVector("eye_position", {cameraInverse(3, 0), cameraInverse(3, 1), cameraInverse(3, 2), 1.0f});
            effect.setMatrix("WorldMatrix", eyePlace);
            effect.setMatrix("worldInverseTransposeMatrix",
                             math::transpose(math::inverse(eyePlace).value_or(math::Matrix4::identity())));
            effect.setMatrix("WorldView", eyePlace * view);
            effect.setMatrix("WorldViewProj", world * view * projection);
            effect.setTexture("SplashTexture", clouds_);
            effect.setFloat("fTime", t);
            effect.setTexture("GradientTexture", gradient_);
            effect.setTexture("Gradient2Texture", gradient_);
            effect.setTexture("PerlinTexture", clouds_);
            effect.setTexture("ShadowMap", shadowTarget_);
            effect.setTexture("SpotTexture", spotTexture_);
            effect.setTexture("Sky2Texture", clouds_);
            effect.setMatrix("ProjectionMatrix", world * lightViewProjection * spotBias);
            effect.setVector("FilterSize", {0.0f, 0.0f, 0.0f, 2.5f / 1024.0f});
            effect.setVector("JitterScale", {1.25f / 32.0f, 1.25f / 32.0f, 0.0f, 0.0f});
            effect.setVector("Resolution", {static_cast<float>(width), static_cast<float>(height), 1.0f, 1.0f});
            effect.setTexture("JitterTexture", volumeNoise_);
            effect.setVector("fogColor", {0, 0, 0, 0});
            effect.setVector("fogPos", {1000.0f, 2000.0f, 0, 0});
        },
        meshDraw(terrain_));
}

void CreditsScene::skipRender(float time) { drawCreditLights(time - windowStart); }

void CreditsScene::drawCreditLights(float t)
{
    RandomGenerator& random = RandomGenerator::instance();
    for (int k = 0; k < creditCount; ++k) {
        if (t < creditEnd[k] && creditMeshes_[k] != nullptr) {
            creditLights_[k] = credits::creditLight(t, creditEnd[k], random);
        }
    }
}

void CreditsScene::drawCredits(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    effects_->drawTechnique(
        creditEffect_, "Mob", [](fx::Effect&) {},
        [&](fx::Effect& effect) {
            for (int k = 0; k < creditCount; ++k) {
                if (t >= creditEnd[k] || creditMeshes_[k] == nullptr) {
                    continue;
                }
                const credits::CreditLight& light = creditLights_[k];
                const math::Matrix4 world = worldOf(creditMeshes_[k]);
                const float g = 0.5f * light.flash;
                const float c = 1.05f * light.diffuse;
                effect.setMatrix("World", math::Matrix4::identity());
                effect.setMatrix("WorldMatrix", withoutTranslation(world));
                effect.setMatrix("WorldViewProj", world * view * projection);
                effect.setFloat("fTime", t);
                effect.setFloat("growOffset", creditGrowOffset[k]);
                effect.setFloat("growSpeed", creditGrowSpeed[k]);
                effect.setTexture("GradientRandom", gradientRandom_);
                effect.setVector("grow", creditGrow[k]);
                effect.setFloat("ampl", 1.0f);
                effect.setVector("vAmbient", {0.470588f * g, 0.470588f * g, 0.470588f * g, g});
                effect.setVector("vDiffuse", {c, c, c, c});
                creditMeshes_[k]->draw(effect);
            }
        });
}

void CreditsScene::drawTrees(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    const math::Vector4 colour{0.045f, 0.045f, 0.045f, 0.0f};
    MeshObject* tree = trees_[drawnTreeSlot];
    if (tree == nullptr) {
        return;
    }
    effects_->drawTechnique(
        treeEffect_, "TreesGrow", [&](fx::Effect& effect) { effect.setVector("color", colour); },
        [&](fx::Effect& effect) {
            for (int k = 0; k < treeCount; ++k) {
                // A tree shows nothing before its start beat; submitting its thousands of triangles
                // only to discard every fragment would dominate the frame.
                if (t <= treeGrow_[k].y) {
                    continue;
                }
                effect.setMatrix("World", math::Matrix4::identity());
                effect.setMatrix("WorldViewProj", treeWorld_[k] * view * projection);
                effect.setFloat("fTime", t);
                effect.setVector("grow", treeGrow_[k]);
                effect.setVector("color", colour);
                tree->draw(effect);
            }
        });
}

void CreditsScene::drawTubes(const math::Matrix4& view, const math::Matrix4& projection)
{
    const math::Matrix4 m = math::translation(0, 0, -5000) * view * projection;
    effects_->drawTechnique(
        pipeEffect_, "PipesSolidNormal",
        [&](fx::Effect& effect) {
            effect.setMatrix("WorldMatrix", m);
            effect.setMatrix("WorldViewProj", m);
            effect.setVector("lightPos", {0, 0, 1, 0});
        },
        [&](fx::Effect&) {
            for (const auto& pipe : pipes_) {
                pipe->draw();
            }
        });
}

void CreditsScene::drawRocks(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    const int count = credits::visibleRocks(t);
    if (rock_ == nullptr) {
        return;
    }
    const math::Matrix4 viewProjection = view * projection;
    effects_->drawObjects(
        rockEffect_, "Building", static_cast<std::size_t>(count), [&](fx::Effect& effect) { effect.setFloat("fTime", t); },
        [&](fx::Effect& effect, std::size_t i) {
            const float g = t + 8.0f - 0.1f * static_cast<float>(i);
            effect.setMatrix("WorldViewProj", rockWorld_[i] * viewProjection);
            effect.setVector("color", {0.0f, 0.0f, 0.0f, clampValue(g, 0.0f, 0.75f)});
        },
        [&](fx::Effect& effect, std::size_t) { rock_->draw(effect); });
}

void CreditsScene::drawBoxes(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    if (box_ == nullptr) {
        return;
    }
    effects_->drawTechnique(
        boxEffect_, "Box", [](fx::Effect&) {},
        [&](fx::Effect& effect) {
            for (int k = 0; k < boxCount; ++k) {
                const float v =
                    clampValue(std::sin(t + 0.75f * static_cast<float>(k)) * 0.15f + (t - boxesStart) * 0.06f, 0, 1);
                effect.setMatrix("World", boxWorld_[k]);
                effect.setMatrix("WorldViewProj", boxWorld_[k] * view * projection);
                effect.setFloat("fTime", t);
                effect.setFloat("amplitude", 0.2f * v);
                effect.setVector("diffuse", {0.05f, 0.1f, 0.65f, 1.0f});
                box_->draw(effect);
            }
        });
}

}  // namespace vorna
