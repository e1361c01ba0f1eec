/*
 * Shows three credits in a dusk landscape with growing trees, tubes, a rock tower with clouds and
 * sparks, and a ring of boxes. load builds it all and takes the random layouts from the shared
 * generator in a fixed order, including those of two systems that are never drawn. In each frame
 * update moves the two cameras, the particles and the boxes, and render then draws from those
 * members. The credits' flicker draws random numbers during the show, so a skipped frame has to
 * take them through skipRender as well.
 */
#include "scenes/CreditsScene.h"

#include "scenes/CameraKeys.h"
#include "scenes/EffectDraws.h"

#include "drawables/MeshGrowth.h"
#include "engine/PackAssets.h"
#include "scenes/DuskSky.h"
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
// Start and length add up to the credit's end beat: 12 + 6 = 18, 35 + 8 = 43 and 54 + 6 = 60.
// Change creditEnd together with these, or a credit vanishes before it has dissolved or lingers
// after.
constexpr math::Vector4 creditGrow[CreditsScene::creditCount] = {{6, 12, 0, 0}, {8, 35, 0, 0}, {6, 54, 0, 0}};

// Dealt out to the tree slots in turn by slot % 3, so slot 3, the one drawn, holds the first of
// these files.
constexpr const char* treeMeshNames[3] = {"puu6_.x", "puu7_o.x", "puu8_o.x"};
// One tree mesh serves every tree.
constexpr int drawnTreeSlot = 3;

// The texture-space bias for the spotlight's 1024 map: y flipped, half a texel in.
const math::Matrix4 spotBias = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.500488f, 0.500488f, 0, 1}}};

// Lets callers build their matrices when a mesh is absent; it then counts as unmoved.
math::Matrix4 worldOf(const MeshObject* mesh)
{
    return mesh != nullptr ? mesh->transform() : math::Matrix4::identity();
}

}  // namespace

CreditsScene::~CreditsScene() = default;

// The generator is used by the trees, then the hidden systems, the tubes, the clouds and last the
// sparks. Moving one of these steps changes every layout after it, here and in later scenes. The
// rock tower takes no draws and could be built at any point. An error returned early leaves the
// remaining steps undone.
LoadResult CreditsScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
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

    terrain_ = context.assets.mesh("maastoa3.X");
    skyDome_ = context.assets.mesh("cylinder2.x");
    for (int k = 0; k < creditCount; ++k) {
        creditMeshes_[k] = context.assets.mesh(creditNames[k]);
    }
    rock_ = context.assets.mesh("kallio.X");
    box_ = context.assets.mesh("ringbox.X");
    // The credits grow along their vertex order, which runs left to right.
    for (MeshObject* credit : creditMeshes_) {
        if (credit != nullptr) {
            prepareGrowth(*credit, static_cast<int>(GrowthOrder::Descending));
        }
    }

    // drawTerrain binds this map in each frame, so the load fails without it.
    if (LoadResult shadow = createShadowTarget(); !shadow.ok()) {
        return shadow;
    }
    volumeNoise_ = context.volumeNoise;
    clouds_ = context.assets.texture("clouds9.png");
    gradient_ = context.assets.texture("gradient4.png");
    stars_ = context.assets.texture("bluestars.jpg");

    // Credits are turned over by a half turn about x, then turned about the vertical and moved to
    // their place. Credit 0, for example, is turned by 0.6 radians, about 34 degrees. drawCredits
    // reads these transforms back through worldOf.
    for (int k = 0; k < creditCount; ++k) {
        if (creditMeshes_[k] != nullptr) {
            creditMeshes_[k]->setTransform(math::rotationX(-pi) * math::rotationZ(credits::creditTurns[k]) *
                                           math::translation(credits::creditPlaces[k]));
        }
    }

    for (int slot = 0; slot < treeCount; ++slot) {
        trees_[slot] = context.assets.mesh(treeMeshNames[slot % 3]);
    }
    // One slot for each of the three files is prepared. Slot 3, which drawTrees uses, names the
    // same file as slot 0.
    for (int slot = 0; slot < 3; ++slot) {
        if (trees_[slot] != nullptr) {
            prepareGrowth(*trees_[slot], static_cast<int>(GrowthOrder::FirstUseByFaces));
        }
    }
    // Kept as a member because it is read again: placeAttractors needs the positions, drawTrees
    // the worlds and the growth times. It has to be filled before fillHiddenSystems.
    treeLayout_ = credits::placeTrees(context.random);
    for (int k = 0; k < treeCount; ++k) {
        if (trees_[k] != nullptr) {
            trees_[k]->setTransform(treeLayout_.worlds[k]);
        }
    }

    // Stands between the trees and the tubes for the sake of the generator's order, though nothing
    // it makes appears on screen.
    if (LoadResult hidden = fillHiddenSystems(context); !hidden.ok()) {
        return hidden;
    }
    spotTexture_ = context.assets.texture("spotlight.png");
    buildTubes(context.random);
    gradientRandom_ = context.assets.texture("gradientrandom.png");
    rockWorld_ = credits::rockWorlds();
    fillClouds(context);
    fillOrbit(context);
    for (ParticleSystem* system : {&cloudSystem_, &orbitSystem_}) {
        system->setFogRange(25000, 50000);
        system->setAmplitude(1, 1, 1, 1);
    }
    return {};
}

// Makes the map and paints it white once; the scene never draws into it again. The texture is kept
// along with its surface because drawTerrain binds the texture, while the clear needs the surface.
LoadResult CreditsScene::createShadowTarget()
{
    // Tied to two other places: the half-texel shift in spotBias, 0.5 + 0.5 / 1024 = 0.500488, and
    // the FilterSize in drawTerrain, which divides by 1024. A new size means changing all three.
    constexpr std::uint32_t size = 1024;
    gfx::Created<gfx::Texture> shadow =
        device->createTexture(size, size, 1, gfx::Usage::RenderTarget, gfx::Format::X8R8G8B8);
    if (!shadow) {
        return LoadError::renderTarget("shadow map", size, size, "could not be created: " + shadow.reason());
    }
    shadowTarget_ = std::move(shadow);
    shadowSurface_ = shadowTarget_->surfaceLevel(0);
    if (!shadowSurface_) {
        return LoadError::renderTarget("shadow map", size, size, "gave no surface to draw into");
    }
    // Nothing is ever drawn into the map: white leaves the spotlight unshadowed everywhere.
    const gfx::SurfacePtr target = device->getRenderTarget(0);
    // The current target and depth buffer are remembered here and put back after the clear;
    // otherwise later drawing would end up in the map.
    const gfx::SurfacePtr depth = device->getDepthStencilSurface();
    device->setRenderTarget(0, shadowSurface_);
    device->setDepthStencilSurface(nullptr);
    // Colour only, as no depth buffer is bound at this point.
    device->clear(gfx::ClearFlag::Target, 0xFFFFFFFFU, 1.0f, 0);
    device->setRenderTarget(0, target);
    device->setDepthStencilSurface(depth);
    return {};
}

// The order is fixed: ground system, ground layout, attractor system, attractor layout. If the
// ground system cannot be built, the 6144 draws of its layout are still taken.
LoadResult CreditsScene::fillHiddenSystems(const SceneContext& context)
{
    // Neither system is ever drawn: both are made only for the numbers their making and their
    // layouts take from the generator, on which every later scene's layout depends. A ground
    // system that cannot be built is passed over; an attractor that cannot be built fails the load.
    reportAndGoOn(groundSystem_.create(context, *effects_, groundParticles, "shrineground.png", 0));
    const std::vector<float> ground = credits::groundCentres(context.random);
    groundSystem_.setPositions(ground.data());
    groundSystem_.setSizeAll(15.5f);

    if (LoadResult attractor = attractorSystem_.create(context, *effects_, attractorParticles, "smoothparticle.jpg", 0);
        !attractor.ok()) {
        return attractor;
    }
    // Reads the feet of the first four trees from treeLayout_, so placeTrees must have run. Takes
    // 32 draws, eight for each attractor.
    const credits::Attractors attractors = credits::placeAttractors(treeLayout_, context.random);
    attractorSystem_.setCount(attractorParticles);
    attractorSystem_.setPositions(attractors.centres.data());
    attractorSystem_.setSizes(attractors.sizes.data());
    return {};
}

// Both tracks are laid before either mesh is made from them. The layout takes 96 draws, two for
// each of the 24 points of the two tubes.
void CreditsScene::buildTubes(RandomGenerator& random)
{
    credits::layTubeTracks(pipeTracks_, random);
    for (int m = 0; m < 2; ++m) {
        pipes_[m] = PipeMesh::create(*device, 256, 8, pipeTracks_[m], 32.0f, 1.5f);
    }
}

// Passes pointers into the caller's arrays, each of which must hold values for `count` particles.
// fade goes to parameter B and paramA to parameter A. Called once at load; after that update
// resends just the arrays that move.
void CreditsScene::handTo(const credits::Particles& particles, ParticleSystem& system, int count)
{
    system.setCount(count);
    system.setParamB(particles.fade.data());
    system.setPositions(particles.centres.data());
    system.setSizes(particles.size.data());
    system.setParamA(particles.paramA.data());
}

void CreditsScene::fillClouds(const SceneContext& context)
{
    // The rock tower stands without its clouds: a system that cannot be built draws nothing.
    reportAndGoOn(cloudSystem_.create(context, *effects_, cloudParticles, "transparency.png", 2));
    // Stored in the member first and handed over from there, because moveClouds goes on rewriting
    // the same arrays in each frame. The layout takes 5120 draws even when the system could not be
    // built.
    cloud_ = credits::scatterClouds(context.random);
    handTo(cloud_, cloudSystem_, cloudParticles);
}

void CreditsScene::fillOrbit(const SceneContext& context)
{
    // As the clouds: the show goes on without the orbiting sparks.
    reportAndGoOn(orbitSystem_.create(context, *effects_, orbitParticles, "smoothparticle.jpg", 0));
    // The centres handed over here are still zero; the first update gives the sparks their places.
    // The layout takes 8192 draws.
    orbit_ = credits::scatterOrbit(context.random);
    handTo(orbit_, orbitSystem_, orbitParticles);
}

// The two camera paths are rewound along with the base class. Clouds, sparks, boxes and credit
// lights need no reset, since each is worked out afresh from the scene time.
void CreditsScene::rewind()
{
    Scene::rewind();
    viewer_.rewind();
    spotlight_.rewind();
}

// Has to run before render in a frame: it sets the cameras, the terrain's transform, the box
// matrices and the particle arrays that render reads. It takes no random draws, so the generator
// is moved by rendering or skipping alone.
void CreditsScene::update(const SceneContext&, float, float, float time)
{
    const float t = time - windowStart;
    viewer_.evaluate(t);
    spotlight_.evaluate(t);
    if (terrain_ != nullptr) {
        // A quarter turn about x brings the terrain mesh into the scene's axes, where z is the
        // vertical.
        terrain_->setTransform(math::rotationX(-pi / 2));
    }
    // render tests the same condition before drawBoxes, so the box matrices are never used before
    // they have been filled.
    if (t > boxesStart) {
        for (int k = 0; k < boxCount; ++k) {
            boxWorld_[k] = credits::boxWorld(k, t);
        }
    }
    // The tubes are shown at full length from the start, unlike pipes that grow with time.
    for (const auto& pipe : pipes_) {
        pipe->setVisibleRange(0.0f, 1.0f);
    }

    // Clouds change in fade and size but stay where they were scattered; sparks change place but
    // keep their size and fade. So only these arrays are handed over again.
    credits::moveClouds(cloud_, t);
    cloudSystem_.setParamB(cloud_.fade.data());
    cloudSystem_.setSizes(cloud_.size.data());
    credits::moveOrbit(orbit_, t);
    orbitSystem_.setPositions(orbit_.centres.data());
}

// The credits' light comes first because it draws random numbers and drawCredits needs the result.
// The particles come after the solid objects, and the boxes last.
void CreditsScene::render(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    const math::Matrix4 view = viewer_.viewMatrix();
    const math::Matrix4 projection = math::perspectiveFovLH(rightAngleLens, aspect, 0.1f, 200000.0f);
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000U, 1.0f, 0);

    drawCreditLights(t, context.random);
    drawTerrain(t, view, projection);
    // Behind the opaque ground, which leaves it only the pixels it shows; before the glowing
    // credits, which add onto it.
    drawSky(t, view, projection);
    drawCredits(t, view, projection);
    drawTrees(t, view, projection);
    drawTubes(view, projection);
    drawRocks(t, view, projection);
    const math::Matrix4 viewProjection = view * projection;
    // Billboards are built for the current view-projection and must be rebuilt before each render
    // call, or they would face the previous frame's camera.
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
    // Should the view have no inverse, the identity stands in and the frame is still drawn. The
    // last row of the inverse holds the viewer's place, from which eyePlace is made on the next
    // line.
    const math::Matrix4 viewInverse = math::inverse(view).value_or(math::Matrix4::identity());
    const math::Matrix4 eyePlace = math::translation(viewInverse(3, 0), viewInverse(3, 1), viewInverse(3, 2));
    const math::Matrix4 cameraInverse = math::inverse(viewer_.cameraMatrix()).value_or(math::Matrix4::identity());
    // The spotlight seen as a camera: a square view of about 70 degrees that reaches 3000 units.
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
            // WorldMatrix, its inverse transpose and WorldView are built from a bare shift to the
            // viewer's eye. Only WorldViewProj and ProjectionMatrix use the terrain's own
            // transform, so these groups must not be mixed up.
            effect.setMatrix("WorldMatrix", eyePlace);
            effect.setMatrix("worldInverseTransposeMatrix",
                             math::transpose(math::inverse(eyePlace).value_or(math::Matrix4::identity())));
            effect.setMatrix("WorldView", eyePlace * view);
            effect.setMatrix("WorldViewProj", world * view * projection);
            // The one cloud texture fills the splash, Perlin and second sky slots, and the one
            // gradient fills both gradient slots.
            effect.setTexture("SplashTexture", clouds_);
            effect.setFloat("fTime", t);
            effect.setTexture("GradientTexture", gradient_);
            effect.setTexture("Gradient2Texture", gradient_);
            effect.setTexture("PerlinTexture", clouds_);
            effect.setTexture("ShadowMap", shadowTarget_);
            effect.setTexture("SpotTexture", spotTexture_);
            effect.setTexture("Sky2Texture", clouds_);
            // Takes a terrain vertex to the world, then to the spotlight's clip space, then to
            // texture space, where the bias maps -1..1 to 0..1. The effect can thus look up the
            // shadow map and the spot texture with one matrix.
            effect.setMatrix("ProjectionMatrix", world * lightViewProjection * spotBias);
            // The filter is 2.5 texels wide on the 1024 map.
            effect.setVector("FilterSize", {0.0f, 0.0f, 0.0f, 2.5f / 1024.0f});
            effect.setVector("JitterScale", {1.25f / 32.0f, 1.25f / 32.0f, 0.0f, 0.0f});
            effect.setVector("Resolution", {static_cast<float>(width), static_cast<float>(height), 1.0f, 1.0f});
            effect.setTexture("JitterTexture", volumeNoise_);
            effect.setVector("fogColor", {0, 0, 0, 0});
            effect.setVector("fogPos", {1000.0f, 2000.0f, 0, 0});
        },
        meshDraw(terrain_));
}

// Takes the same random draws as a rendered frame would, and draws nothing. Without it, skipped
// frames during a flicker would leave the generator behind and shift everything that draws from it
// later.
void CreditsScene::skipRender(const SceneContext& context, float time)
{
    drawCreditLights(time - windowStart, context.random);
}

// Puts nothing on the screen: it only refreshes creditLights_. A credit draws two numbers in a
// frame while it flickers and none otherwise: credit 0 from beat 4 to 7.75, credit 1 from 29 to
// 32.75, credit 2 from 46 to 49.75.
void CreditsScene::drawCreditLights(float t, RandomGenerator& random)
{
    for (int k = 0; k < creditCount; ++k) {
        // The exact opposite of the test that skips a credit in drawCredits, so each credit drawn
        // there has a light worked out for this frame. The two tests have to change together.
        if (t < creditEnd[k] && creditMeshes_[k] != nullptr) {
            creditLights_[k] = credits::creditLight(t, creditEnd[k], random);
        }
    }
}

void CreditsScene::drawCredits(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    // One technique covers all the credits: the parameters are set anew for each before its mesh
    // is drawn, so the shared setup is empty.
    effects_->drawTechnique(
        creditEffect_, "Mob", [](fx::Effect&) {},
        [&](fx::Effect& effect) {
            for (int k = 0; k < creditCount; ++k) {
                if (t >= creditEnd[k] || creditMeshes_[k] == nullptr) {
                    continue;
                }
                const credits::CreditLight& light = creditLights_[k];
                const math::Matrix4 world = worldOf(creditMeshes_[k]);
                // The flash drives the ambient colour and its alpha, and is zero outside the
                // flicker. The steady brightness drives the diffuse colour: 0.6 becomes 0.63, and
                // the cap of 0.9 becomes 0.945.
                const float g = 0.5f * light.flash;
                const float c = 1.05f * light.diffuse;
                effect.setMatrix("World", math::Matrix4::identity());
                // The effect gets the turn without the shift here; the credit's full placement is
                // in WorldViewProj.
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

// The same mesh is drawn up to 26 times, placed by treeLayout_.worlds and not by the mesh's own
// transform. Trees come in one by one: at t = 20 the first six are drawn, as tree 6 starts at
// exactly that beat and needs a later time.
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
                if (t <= treeLayout_.grow[k].y) {
                    continue;
                }
                effect.setMatrix("World", math::Matrix4::identity());
                effect.setMatrix("WorldViewProj", treeLayout_.worlds[k] * view * projection);
                effect.setFloat("fTime", t);
                effect.setVector("grow", treeLayout_.grow[k]);
                effect.setVector("color", colour);
                tree->draw(effect);
            }
        });
}

void CreditsScene::drawTubes(const math::Matrix4& view, const math::Matrix4& projection)
{
    // Undoes the drop of 4940 used in layTubeTracks and goes 60 further, so a tube's ends sit 60
    // above the credits' places: 400 + 4940 - 5000 = 340, with up towards negative z. The two
    // numbers belong together.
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

// The tower is built up from below by raising the count; rocks past it are not submitted at all.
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
            // The rock's age in beats, offset by one: visibleRocks admits a rock once this value
            // reaches 1. The clamp below therefore gives each visible rock an alpha of 0.75.
            const float g = t + 8.0f - 0.1f * static_cast<float>(i);
            effect.setMatrix("WorldViewProj", rockWorld_[i] * viewProjection);
            effect.setVector("color", {0.0f, 0.0f, 0.0f, clampValue(g, 0.0f, 0.75f)});
        },
        [&](fx::Effect& effect, std::size_t) { rock_->draw(effect); });
}

// Called only after boxesStart, once update has filled boxWorld_ for the same time.
void CreditsScene::drawBoxes(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    if (box_ == nullptr) {
        return;
    }
    effects_->drawTechnique(
        boxEffect_, "Box", [](fx::Effect&) {},
        [&](fx::Effect& effect) {
            for (int k = 0; k < boxCount; ++k) {
                // A slow rise of 0.06 a beat with a ripple of 0.15 that runs round the ring, as
                // each box is 0.75 radians ahead of the one before. Ten beats after the start v
                // lies between 0.45 and 0.75, and amplitude between 0.09 and 0.15. The clamp stops
                // early dips below zero and holds v at 1 from about 19 beats on.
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
