/*
 * Loads the closing landscape, advances it by scene time and draws either one camera's picture or
 * a blend of two. load places trees and leaves from the shared random generator and hands the
 * particle systems their data. update moves the cameras, the manta, the leaf values and one glow;
 * render reads that state, so update has to come first for a given time. frameAt decides between a
 * direct drawSubScene and drawCrossfade, which calls drawSubScene twice into off-screen pictures.
 * skipRender draws nothing but uses up the random values a rendered frame would have taken.
 */
#include "scenes/FinaleScene.h"

#include "drawables/MeshGrowth.h"
#include "engine/PackAssets.h"
#include "scenes/EffectDraws.h"
#include "scenes/SceneMaths.h"

#include <cmath>
#include <string>

namespace vorna {

namespace {

constexpr std::uint32_t clearFlags = gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer;

// Slots cycle through the three names: 0, 3, 6 and 9 ask for the first, 1, 4, 7 and 10 for the
// second. The slot must not be negative, since the remainder is used directly as an index.
const char* treeMeshName(int slot)
{
    static const char* const names[] = {"puu6_.x", "puu7_o.x", "puu8_o.x"};
    return names[slot % 3];
}

}  // namespace

// Order matters for the random draws: the trees come first, because the leaves are laid out around
// their bases, and the leaf systems follow from 0 to 9. Moving or adding a draw shifts the values
// that later ones receive. A failed effect or render target ends the load, while a null tree or
// title mesh is merely passed over.
LoadResult FinaleScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    if (const LoadResult loaded = effects_->add({{splashEffect_, "splashdisc_fx.cpp"},
                                                 {mobEffect_, "mob_fx.cpp"},
                                                 {treeEffect_, "oldmodel_fx.cpp"},
                                                 {crossfadeEffect_, "crossfade_fx.cpp"},
                                                 {pipesEffect_, "pipes_fx.cpp"},
                                                 {skyEffect_, "sky_fx.cpp"},
                                                 {mantaEffect_, "manta_fx.cpp"},
                                                 {rockEffect_, "building_fx.cpp"},
                                                 {thinLineEffect_, "thinline_fx.cpp"},
                                                 {vignetteEffect_, "partly_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }
    rock_ = context.assets.mesh("kallio.X");
    title_ = context.assets.mesh("vorna.X");
    finale::buildCameras(cameras_);
    rockWorld_ = finale::rockWorlds();

    terrain_ = context.assets.mesh("maastoa3.X");
    skyDome_ = context.assets.mesh("cylinder2.x");
    manta_ = context.assets.mesh("manta01.X");
    stars_ = context.assets.texture("bluestars.jpg");
    for (int i = 0; i < finale::treeCount; ++i) {
        treeMeshes_[static_cast<std::size_t>(i)] = context.assets.mesh(treeMeshName(i));
    }
    // The first three slots hold each mesh name once, so growth is prepared per name and not again
    // for the repeats in slots 3 to 11.
    for (int i = 0; i < 3; ++i) {
        if (treeMeshes_[static_cast<std::size_t>(i)] != nullptr) {
            prepareGrowth(*treeMeshes_[static_cast<std::size_t>(i)], 0);
        }
    }

    RandomGenerator& random = context.random;
    trees_ = finale::placeTrees(random);
    for (int i = 0; i < finale::treeCount; ++i) {
        if (treeMeshes_[static_cast<std::size_t>(i)] != nullptr) {
            treeMeshes_[static_cast<std::size_t>(i)]->setTransform(trees_.world[static_cast<std::size_t>(i)]);
        }
    }

    gfx::Created<gfx::Texture> fadeA =
        device->createTexture(width, height, 1, gfx::Usage::RenderTarget, gfx::Format::A16B16G16R16F);
    gfx::Created<gfx::Texture> fadeB =
        device->createTexture(width, height, 1, gfx::Usage::RenderTarget, gfx::Format::A16B16G16R16F);
    // If both textures failed, the first one's reason is reported; the second's is used when the
    // first succeeded. The members are assigned after this check, so a failure here leaves them
    // untouched.
    if (!fadeA || !fadeB) {
        return LoadError::renderTarget("crossfade", width, height,
                                       "could not be created: " + (fadeA ? fadeB : fadeA).reason());
    }
    fadeTargetA_ = std::move(fadeA);
    fadeTargetB_ = std::move(fadeB);
    fadeSurfaceA_ = fadeTargetA_->surfaceLevel(0);
    fadeSurfaceB_ = fadeTargetB_->surfaceLevel(0);
    if (!fadeSurfaceA_ || !fadeSurfaceB_) {
        return LoadError::renderTarget("crossfade", width, height, "gave no surface to draw into");
    }
    // drawCrossfade tests these pointers, not the sample count, to decide whether to draw into
    // them and resolve afterwards.
    if (context.samples > 1) {
        gfx::Created<gfx::Surface> samplesA =
            device->createRenderTarget(width, height, gfx::Format::A16B16G16R16F, context.samples);
        gfx::Created<gfx::Surface> samplesB =
            device->createRenderTarget(width, height, gfx::Format::A16B16G16R16F, context.samples);
        if (!samplesA || !samplesB) {
            return LoadError::renderTarget("multisampled crossfade", width, height,
                                           "could not be created: " + (samplesA ? samplesB : samplesA).reason());
        }
        fadeSamplesA_ = std::move(samplesA);
        fadeSamplesB_ = std::move(samplesB);
    }
    {
        // Clearing a surface means binding it as the target, so the current target and depth
        // surface are remembered and put back. Otherwise later drawing would land in the second
        // crossfade picture.
        const gfx::SurfacePtr target = device->getRenderTarget(0);
        const gfx::SurfacePtr depth = device->getDepthStencilSurface();
        for (const gfx::SurfacePtr& surface : {fadeSurfaceA_, fadeSurfaceB_}) {
            device->setRenderTarget(0, surface);
            device->clear(clearFlags, 0, 1.0f, 0);
        }
        device->setRenderTarget(0, target);
        device->setDepthStencilSurface(depth);
    }

    // Keys are scene beats in rising order, and finalize follows the last one. The path turns at
    // beat 24 and heads back to its starting point for beat 100; with the switch away from the
    // track at beat 80, it has used 56 of that leg's 76 beats.
    mantaTrack_.addPoint(0, 800, -880, 550);
    mantaTrack_.addPoint(24, -800, -880, 0);
    mantaTrack_.addPoint(100, 800, -880, 550);
    mantaTrack_.finalize();

    clouds_ = context.assets.texture("clouds9.png");
    cloudNormals_ = context.assets.texture("cloudnormal.dds");
    leafGradient_ = context.assets.texture("gradient17.png");
    vignette_ = context.assets.texture("risukko4.png");

    // All ten entries exist before the loop, so none moves in memory while data() pointers into
    // them are handed out. The draw order is emptied because the loop appends to it, and a second
    // load would otherwise leave twenty entries.
    leaves_.assign(finale::leafSystemCount, {});
    drawOrder_.clear();
    for (int k = 0; k < finale::leafSystemCount; ++k) {
        const auto index = static_cast<std::size_t>(k);
        ParticleSystem& system = leafSystems_[index];
        finale::Leaves& leaves = leaves_[index];
        // The finale is whole without its leaves: a system that cannot be built draws nothing.
        reportAndGoOn(system.create(context, *effects_, finale::leavesPerSystem, "lehti2.png", 5));
        const math::Vector3 base = finale::treeBase(trees_, k);
        finale::layoutLeaves(base, random, leaves);
        // drawLeaves sorts by this point, so the tree's base stands for its whole cloud of 256
        // leaves.
        leafCentres_[index] = base;
        system.setCount(finale::leavesPerSystem);
        system.setParamB(leaves.fade.data());
        system.setPositions(leaves.centres.data());
        system.setSizes(leaves.size.data());
        system.setParamA(leaves.paramA.data());
        system.setFogRange(25000.0f, 50000.0f);
        system.setAmplitude(1, 1, 1, 1);
        system.setGradientTexture(leafGradient_);
        drawOrder_.push_back({k, 0.0f});
    }

    skyGradient_ = context.assets.texture("gradient19.png");
    terrainColour_ = context.assets.texture("maasto3.jpg");

    // As the leaves: the show goes on without the two far sprites.
    reportAndGoOn(farSprites_.create(context, *effects_, 2, "paleee.png", 0));
    // Four floats per sprite: the first stands at (4000, -15000, 0), the second at (-15000, 800,
    // -1500). The -1500 lasts until the first update replaces it.
    farCentres_ = {4000, -15000, 0, 0, -15000, 800, -1500, 0};
    farSprites_.setCount(2);
    farSprites_.setAmplitude(1, 1, 1, 1);
    farSprites_.setPositions(farCentres_.data());
    farParamA_ = {0.4f, 0.4f};
    farSprites_.setParamA(farParamA_.data());
    farSize_ = {6400.0f, 4400.0f};
    farSprites_.setSizes(farSize_.data());

    if (title_ != nullptr) {
        // The factors apply from left to right: size, half turn about Y, 1.8 radians about Z, then
        // the shift, which is therefore neither scaled nor turned.
        title_->setTransform(math::scaling(8, 4, 8) * math::rotationY(pi) * math::rotationZ(1.8f) *
                             math::translation(0, -4600, 0));
    }
    return {};
}

// The manta track, the leaves and the glow are given the scene time itself in update, not a step
// to add up, so the cameras are what is reset here.
void FinaleScene::rewind()
{
    Scene::rewind();
    for (CameraPath& camera : cameras_) {
        camera.rewind();
    }
}

// All six cameras are evaluated, not just the visible one, because a crossfade looks through two
// of them in the same frame.
void FinaleScene::update(const SceneContext&, float, float, float time)
{
    const float t = time - windowStart;
    for (CameraPath& camera : cameras_) {
        camera.evaluate(t);
    }
    if (terrain_ != nullptr) {
        terrain_->setTransform(math::rotationX(-pi / 2));
    }
    mantaWorld_ = finale::mantaWorld(t, mantaTrack_.evaluate(t));
    // Fade and size are handed over again after each animation step; the centres and paramA keep
    // what load gave them.
    for (int k = 0; k < finale::leafSystemCount; ++k) {
        finale::Leaves& leaves = leaves_[static_cast<std::size_t>(k)];
        finale::animateLeaves(leaves, t);
        leafSystems_[static_cast<std::size_t>(k)].setParamB(leaves.fade.data());
        leafSystems_[static_cast<std::size_t>(k)].setSizes(leaves.size.data());
    }
    // The second glow sinks slowly through the sky.
    farCentres_ = {4000, -15000, 0, 0, -15000, 800, 62.5f * t - 13000.0f, 0};
    // The moving coordinate starts at -13000 and gains 62.5 a beat, so at beat 80 it is 62.5 * 80
    // - 13000 = -8000.
    farSprites_.setPositions(farCentres_.data());
}

void FinaleScene::render(const SceneContext& context, float, float, float time)
{
    const float t = time - windowStart;
    const finale::Frame frame = finale::frameAt(t);
    if (frame.to < 0) {
        drawSubScene(context, t, frame.from);
    } else {
        drawCrossfade(context, t, frame);
    }
}

// Keeps the shared generator in step with a rendered run: 12 draws for a single picture, 24 for a
// crossfade, none once the title stands alone. This has to match what drawSubScene consumes, or
// the random values after a skipped frame would differ.
void FinaleScene::skipRender(const SceneContext& context, float time)
{
    const float t = time - windowStart;
    if (t >= finale::titleAloneFrom) {
        return;
    }
    const finale::Frame frame = finale::frameAt(t);
    drawTreeLights(context.random);
    if (frame.to >= 0) {
        drawTreeLights(context.random);
    }
}

// The outgoing picture is drawn before the incoming one, and each rolls its own tree lights, so
// the same tree can be lit in one and dark in the other.
void FinaleScene::drawCrossfade(const SceneContext& context, float t, const finale::Frame& frame)
{
    const gfx::SurfacePtr target = device->getRenderTarget(0);
    const gfx::SurfacePtr depth = device->getDepthStencilSurface();
    const struct {
        const gfx::SurfacePtr& samples;
        const gfx::SurfacePtr& surface;
        int subScene;
    } pictures[] = {{fadeSamplesA_, fadeSurfaceA_, frame.from}, {fadeSamplesB_, fadeSurfaceB_, frame.to}};
    for (const auto& picture : pictures) {
        // Without multisampling the samples pointer is null and the picture goes straight into the
        // texture's surface, with nothing to resolve.
        device->setRenderTarget(0, picture.samples ? picture.samples : picture.surface);
        drawSubScene(context, t, picture.subScene);
        // The blend samples the pictures as textures: the samples are averaged into them first.
        if (picture.samples) {
            device->resolveSurface(*picture.samples, *picture.surface);
        }
    }
    device->setRenderTarget(0, target);
    device->setDepthStencilSurface(depth);
    device->clear(clearFlags, 0, 1.0f, 0);

    effects_->drawTechnique(
        crossfadeEffect_, "CrossFade",
        [&](fx::Effect& effect) {
            effect.setTexture("Base1Texture", fadeTargetA_);
            effect.setTexture("Base2Texture", fadeTargetB_);
            // Halfway through the 8 beats the factor is (1 - cos(pi / 2)) / 2 = 0.5; after 2 beats
            // it is only about 0.15, because the curve starts gently.
            effect.setVector("ampl", {frame.blend, 0.0f, 0.0f, 0.0f});
        },
        screenQuadDraw(context.screenQuad, *device));
}

}  // namespace vorna
