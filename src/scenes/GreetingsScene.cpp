/*
 * Draws a flight over mirroring water among growing pipes, drifting stars, clouds and a run of
 * logos. load takes the random layout from the shared generator and fills the meshes and particle
 * systems; update moves the camera, the pipe reveal and the stars; render then draws the scene
 * twice, first reflected into the mirror's picture and then directly, with the water between the
 * two passes. The pipe, logo and particle methods serve both passes and differ by the matrix and
 * strength or flag they are given. Camera, pipes and star positions are the state shared between
 * update and render.
 */
#include "scenes/GreetingsScene.h"

#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"
#include "scenes/EffectDraws.h"
#include "scenes/MirrorWater.h"
#include "scenes/SceneMaths.h"

#include <cmath>
#include <optional>
#include <string>

namespace vorna {

namespace {

constexpr float twoPi = 6.2831855f;
constexpr float fieldOfView = rightAngleLens;

// The position in this list decides when a logo appears: index 0 starts at beat 32 and each later
// one follows four beats after.
const char* const logoNames[greetings::logoCount] = {
    "greets1.png", "greets2.png", "greets3.png", "greets4.png", "greets5.png", "greets6.png", "greets7.png",
};

}  // namespace

// Pipe paths, stars and clouds take their random values in that order, so swapping them changes
// the whole layout. A failed effect or mirror ends the load, whereas the particle systems merely
// report a failure and the rest goes on.
LoadResult GreetingsScene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    effects_ = std::make_unique<EffectSet>(context.assets);
    if (const LoadResult loaded = effects_->add({{skyEffect_, "genericsky_fx.cpp"},
                                                 {waterEffect_, "reflective_fx.cpp"},
                                                 {pipeEffect_, "pipes_fx.cpp"},
                                                 {logoEffect_, "greets_fx.cpp"}});
        !loaded.ok()) {
        return loaded;
    }
    buildCameraPath(camera_, greetings::cameraKeys());

    water_ = context.assets.mesh("plane.x");
    sky_ = context.assets.mesh("cylinder2.x");

    RandomGenerator& random = context.random;
    for (int c = 0; c < greetings::pipeCount; ++c) {
        greetings::layPipePath(pipePaths_[static_cast<std::size_t>(c)], c, random);
        context.progress.step();
    }
    // The meshes are built from the finished paths, so this loop has to follow the one that lays
    // them.
    for (std::size_t c = 0; c < pipes_.size(); ++c) {
        pipes_[c] = PipeMesh::create(*device, 2048, 6, pipePaths_[c], 32.0f, 7.5f);
        context.progress.step();
    }

    skyGradient_ = context.assets.texture("gradient101.png");
    if (LoadResult mirror = mirror_.create(*device); !mirror.ok()) {
        return mirror;
    }
    waterNormals_ = context.assets.texture("cloudnormal.dds");

    // The greetings are whole without stars or clouds: a system that cannot be built draws nothing.
    reportAndGoOn(stars_.create(context, *effects_, greetings::starCount, "partistar.png", 3));
    greetings::scatterStars(starCentres_, starSpeeds_, random);
    // update moves starCentres_ in place, so the untouched start positions are kept for rewind.
    startStarCentres_ = starCentres_;
    // One list of ones serves both systems; it is sized for the 8192 clouds, which also covers the
    // 2048 stars.
    const std::vector<float> brightness(greetings::cloudCount, 1.0f);
    stars_.setPositions(starCentres_.data());
    stars_.setSizeAll(25.0f);
    stars_.setCount(greetings::starCount);

    reportAndGoOn(clouds_.create(context, *effects_, greetings::cloudCount, "cloudcircle.png", 0));
    greetings::scatterClouds(cloudCentres_, random);
    clouds_.setCount(greetings::cloudCount);
    clouds_.setPositions(cloudCentres_.data());
    clouds_.setSizeAll(150.0f);

    stars_.setAmplitude(1.0f, 1.0f, 1.0f, 1.0f);
    clouds_.setAmplitude(0.05f, 0.05f, 0.05f, 1.0f);
    stars_.setParamA(brightness.data());
    clouds_.setParamA(brightness.data());
    stars_.setAmplitude(0.7372549f, 0.7137255f, 0.9019608f, 1.0f);  // pale violet

    panel_ = context.assets.mesh("greet1.x");
    skyStars_ = context.assets.texture("stars-1.jpg");
    logoNoise_ = context.assets.texture("clouds9.png");
    for (std::size_t i = 0; i < logoTextures_.size(); ++i) {
        logoTextures_[i] = context.assets.texture(logoNames[i]);
    }
    // The panel stands upright behind the pipes' starting point, facing the
    // approaching camera.
    panelWorld_ = math::scaling(12, 12, 12) * math::rotationX(-1.5707964f) * math::translation(0, -200, -240);
    return {};
}

// Star drift adds up from frame to frame, so without this copy a replay would begin with the stars
// wherever the last run left them. The restored positions are handed to the particle system by the
// next update.
void GreetingsScene::rewind()
{
    Scene::rewind();
    camera_.rewind();
    starCentres_ = startStarCentres_;
}

// Camera and pipes follow the scene time, but the stars follow deltaBeats. A jump in time
// therefore moves the first two at once and shifts the stars by no more than the step passed in.
void GreetingsScene::update(const SceneContext&, float, float deltaBeats, float time)
{
    const float t = time - windowStart;
    camera_.evaluate(t);
    const float reveal = greetings::pipeReveal(t);
    for (const auto& pipe : pipes_) {
        pipe->setVisibleRange(0.0f, reveal);
    }
    greetings::driftStars(starCentres_, starSpeeds_, deltaBeats);
    // Handed over after the drift, so the billboards of both passes are built from this frame's
    // positions.
    stars_.setPositions(starCentres_.data());
}

// The mirror pass has to come before the water, which uses its picture. The sky goes into the
// direct view and is left out of the mirror.
void GreetingsScene::render(const SceneContext&, float, float, float time)
{
    const float t = time - windowStart;
    const math::Matrix4 view = camera_.viewMatrix();
    const math::Matrix4 projection = math::perspectiveFovLH(fieldOfView, aspect, 0.1f, 20000.0f);
    device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000U, 1.0f, 0);
    drawSky(t, view, projection);

    // The reflection is the leftmost factor, so the world is mirrored first and then seen through
    // the ordinary camera.
    const math::Matrix4 mirrored = MirrorPass::reflection() * view * projection;
    mirror_.begin();
    drawPipes(mirrored, true);
    // The reflected logos get strength 0.3 against 0.4 in the direct view, so they differ in the
    // fade vector as well as in position.
    drawLogos(t, panelWorld_ * mirrored, 0.3f);
    drawParticles(t, mirrored, true);
    mirror_.end();

    const math::Matrix4 viewProjection = view * projection;
    // This bundle borrows raw pointers from the scene and lives no longer than the call that uses
    // it.
    const MirrorWater water{effects_.get(), waterEffect_, water_, 95.0f, waterNormals_, &mirror_};
    drawMirrorWater(water, camera_, t, view, projection);
    drawPipes(viewProjection, false);
    drawLogos(t, panelWorld_ * viewProjection, 0.4f);
    drawParticles(t, viewProjection, false);
}

void GreetingsScene::drawSky(float t, const math::Matrix4& view, const math::Matrix4& projection)
{
    effects_->drawTechnique(
        skyEffect_, "Sky3",
        [&](fx::Effect& effect) {
            effect.setMatrix("World", math::rotationZ(0.045f * t));
            // Dropping the view's translation keeps the dome centred on the camera, so flying
            // along the path turns the sky but never brings it closer.
            effect.setMatrix("WorldViewProj", math::scaling(250, 250, 250) * withoutTranslation(view) * projection);
            effect.setTexture("GradientTexture", skyGradient_);
            effect.setFloat("fTime", t);
            effect.setTexture("SkyTexture", skyStars_);
            effect.setVector("starPar2_1", {250.0f / 255.0f, 250.0f / 255.0f, 250.0f / 255.0f, 1.0f / 255.0f});
            effect.setVector("starPar2_2", {8.0f, 8.0f, 0.0f, 0.0f});
        },
        meshDraw(sky_));
}

// Both passes use the same unmirrored eye position, while the light's z direction flips and the
// mirrored colour is darker. Fog distances are set for the direct view alone.
void GreetingsScene::drawPipes(const math::Matrix4& viewProjection, bool mirrored)
{
    // The mirror shows only the three lowest pipes, the ones that skim the water.
    const std::size_t drawn = mirrored ? 3 : pipes_.size();
    effects_->drawTechnique(
        pipeEffect_, "PipesSolidNormal",
        [&](fx::Effect& effect) {
            const math::Vector3 eye = camera_.position();
            effect.setVector("vecEye", {eye.x, eye.y, eye.z, 1.0f});
            effect.setVector("vAmbient", {0.1f, 0.1f, 0.15f, 1.0f});
            effect.setVector("vSpecular", {1.0f, 1.0f, 1.0f, 1.0f});
            effect.setMatrix("WorldViewProj", viewProjection);
            if (mirrored) {
                effect.setMatrix("WorldMatrix", math::Matrix4::identity());
                effect.setVector("lightPos", {0.0f, 0.0f, -1.0f, 0.0f});
                effect.setVector("vDiffuse", {4.0f / 255.0f, 0.1317647f, 96.0f / 255.0f, 0.8f});
            } else {
                effect.setMatrix("WorldMatrix", viewProjection);
                effect.setVector("lightPos", {0.0f, 0.0f, 1.0f, 0.0f});
                effect.setVector("vDiffuse", {0.04901961f, 0.4117647f, 1.1764706f, 2.5f});
                effect.setFloat("fogStart", 900.0f);
                effect.setFloat("fogEnd", 5000.0f);
            }
        },
        [&](fx::Effect&) {
            // Layers deepen with the pipe number, so indices 0 to 2 are the nearest to the water,
            // centred at z = -600, -950 and -1300.
            for (std::size_t c = 0; c < drawn; ++c) {
                pipes_[c]->draw();
            }
        });
}

// All logos share one panel mesh and differ by texture and phase. The setup step stores the phase
// and the draw step reads it, so the two must run in turn for each logo; an empty phase makes both
// do nothing.
void GreetingsScene::drawLogos(float t, const math::Matrix4& worldViewProjection, float strength)
{
    // Only the logos in their window are drawn; the others set nothing either.
    std::optional<float> phase;
    effects_->drawObjects(
        logoEffect_, "Greets", greetings::logoCount,
        [&](fx::Effect& effect) {
            effect.setMatrix("WorldViewProj", worldViewProjection);
            effect.setFloat("fTime", t);
        },
        [&](fx::Effect& effect, std::size_t i) {
            phase = greetings::logoPhase(static_cast<int>(i), t);
            if (phase) {
                effect.setTexture("Base1Texture", logoTextures_[i]);
                effect.setTexture("PerlinTexture", logoNoise_);
                // The first component fades the logo in and out: it is 0 at phase 0, 1 at a
                // quarter, 2 in the middle and back towards 0 at the end.
                effect.setVector("fade", {1.0f - std::cos(twoPi * *phase), strength, *phase, 0.0f});
            }
        },
        [&](fx::Effect& effect, std::size_t) {
            if (phase && panel_ != nullptr) {
                panel_->draw(effect);
            }
        });
}

// Billboards are rebuilt in each pass because the matrix differs. The stars keep their full number
// in both, while the clouds are thinned for the mirror.
void GreetingsScene::drawParticles(float t, const math::Matrix4& viewProjection, bool mirrored)
{
    stars_.buildBillboards(viewProjection, t);
    stars_.render(t, viewProjection, mirrored);
    if (mirrored) {
        // The count is lowered before the billboards are built, so building and rendering work
        // with the same 2048 puffs.
        clouds_.setCount(greetings::mirroredClouds);
    }
    clouds_.buildBillboards(viewProjection, t);
    clouds_.render(t, viewProjection, mirrored);
    // Restores the full 8192 after either pass; without it the direct view that follows the mirror
    // would show just a quarter of the clouds.
    clouds_.setCount(greetings::cloudCount);
}

}  // namespace vorna
