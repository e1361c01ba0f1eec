/*
 * Runs one frame of the show. frame ticks the clock, updates the scenes, has renderScenes draw
 * them into the scene target and has postProcess carry that picture through five passes into the
 * back buffer before it is presented. A frame that is not drawn still takes its random numbers
 * from the shared generator, in the same order as a drawn one. Failures while drawing are left in
 * lastError_ and raise the quit flag.
 */
#include "engine/DemoSystem.h"

#include "engine/ScreenQuad.h"
#include "scene/RandomGenerator.h"
#include "timing/music/ShowMusic.h"

namespace vorna {

namespace {

using gfx::SamplerState;

// Touches sampler 0 alone. renderScenes and postProcess each call it, so neither depends on the
// filters the other's drawing left behind.
void setLinearFiltering(gfx::Device& device)
{
    const std::uint32_t linear = gfx::stateValue(gfx::TextureFilter::Linear);
    device.setSamplerState(0, SamplerState::MagFilter, linear);
    device.setSamplerState(0, SamplerState::MinFilter, linear);
    device.setSamplerState(0, SamplerState::MipFilter, linear);
}

}  // namespace

void DemoSystem::frame(bool draw)
{
    if (!showStarted_) {
        startShow();
    }
    // A source that was set wins over the player; with neither, the level is 0.
    if (spectrumSource_) {
        spectrumLevel_ = spectrumSource_();
    } else {
        spectrumLevel_ = musicPlayer_ ? musicPlayer_->spectrumLevel() : 0.0f;
    }
    beatClock_->tick();
    const float t = beatClock_->beats();
    // The negated comparison also ends the show on a beat that is not a number. The frame that
    // reaches the end returns before any update and is not counted.
    if (!(t < timeline::endOfShow)) {
        quitFlag_ = true;
        return;
    }

    // The track shifts only the time the scenes see: at beat 100 with a track value of 2 they run
    // at 102, while the end test and post-processing stay at 100.
    const float sceneTime = t + timeOffsetTrack_.evaluate(t).x;
    sceneManager_->updateAll(beatClock_->deltaSeconds(), beatClock_->deltaBeats(), sceneTime);
    if (draw) {
        renderScenes(sceneTime);
        postProcess(t);
        // Off screen the picture is read from the back buffer; a hidden window needs no copy.
        if (settings_.visible) {
            device_->present();
        }
    } else {
        // The draws from the shared generator a drawn frame makes, in the order it makes them.
        sceneManager_->skipRenderAll(sceneTime);
        // The offsets are dropped; what counts is that the generator moves on by two numbers.
        drawGrainOffsets();
    }
    ++frameCounter_;
}

void DemoSystem::renderScenes(float sceneTime)
{
    gfx::Device& device = *device_;
    device.setRenderTarget(0, sceneSamples_ ? sceneSamples_ : sceneSurface_);
    device.setDepthStencilSurface(depthSurface_);
    // A failed clear does not cut the frame short: the flag asks the caller to quit, and drawing
    // goes on.
    if (!device.clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0x00000000U, 1.0f, 0)) {
        lastError_ = "Clear failed";
        quitFlag_ = true;
    }
    setLinearFiltering(device);
    sceneManager_->renderAll(beatClock_->deltaSeconds(), beatClock_->deltaBeats(), sceneTime);
    // Post-processing samples the scene as a texture: the samples are averaged into it first.
    if (sceneSamples_ && !device.resolveSurface(*sceneSamples_, *sceneSurface_)) {
        lastError_ = "Resolving the multisampled scene failed";
        quitFlag_ = true;
    }
}

std::pair<float, float> DemoSystem::drawGrainOffsets()
{
    // The grain moves every frame: two fresh offsets from the shared generator.
    const auto r1 = static_cast<float>(random_.uniform53());
    const auto r2 = static_cast<float>(random_.uniform53());
    return {r1, r2};
}

void DemoSystem::postProcess(float t)
{
    gfx::Device& device = *device_;
    setLinearFiltering(device);
    const std::uint32_t clamp = gfx::stateValue(gfx::TextureAddress::Clamp);
    device.setSamplerState(0, SamplerState::AddressU, clamp);
    device.setSamplerState(0, SamplerState::AddressV, clamp);
    // The passes clear and draw colour only, so no depth surface stays bound until renderScenes
    // sets it again.
    device.setDepthStencilSurface(nullptr);

    const math::Vector3 amplitude = amplitudeTrack_.evaluate(t);
    const float noise = noiseAmplitudeTrack_.evaluate(t).x;

    struct Pass {
        const char* technique;
        gfx::SurfacePtr target;
        gfx::TexturePtr source;
        const gfx::VertexBufferPtr* quad;
    };
    const gfx::VertexBufferPtr& fullScreen = screenQuad_->vertexBuffer();
    // The order is the data flow: each bloom pass reads what the one before it wrote, and the last
    // pass goes back to the full scene. The switch below chooses parameters by position, so moving
    // an entry means moving its case too.
    const Pass passes[] = {
        {"BrightPass", chainSurfaces_[0], sceneTexture_, &fullScreen},
        {"DownSample", chainSurfaces_[1], chainTextures_[0], &fullScreen},
        {"BlurHor", chainSurfaces_[2], chainTextures_[1], &fullScreen},
        {"BlurVer", chainSurfaces_[3], chainTextures_[2], &fullScreen},
        {"PostProcess1", backBuffer_, sceneTexture_, &presentQuad_},
    };
    for (std::size_t p = 0; p < std::size(passes); ++p) {
        const Pass& pass = passes[p];
        device.setRenderTarget(0, pass.target);
        // The last pass draws the letterbox quad, so this clear also fills whatever part of the
        // back buffer that quad leaves uncovered.
        if (!device.clear(gfx::ClearFlag::Target, 0x00000000U, 1.0f, 0)) {
            lastError_ = "Clear failed";
            quitFlag_ = true;
        }
        effects_->drawTechnique(
            brightPassEffect_, pass.technique,
            [&](fx::Effect& effect) {
                effect.setTexture("texScene", pass.source);
                effect.setFloat("fTime", t);
                switch (p) {
                case 0: effect.setMatrix("matWorldViewProj", math::Matrix4::identity()); break;
                case 1: effect.setVectorArray("tcDownSampleOffsets", blur_.downSampleOffsets.data(), 16); break;
                case 2:
                    effect.setFloatArray("HBloomWeights", blur_.weightsH.data(), 9);
                    effect.setFloatArray("HBloomOffsets", blur_.offsetsH.data(), 9);
                    break;
                case 3:
                    effect.setFloatArray("VBloomWeights", blur_.weightsV.data(), 9);
                    effect.setFloatArray("VBloomOffsets", blur_.offsetsV.data(), 9);
                    break;
                default: {
                    // Drawn once a frame, in the last pass and so after the scenes have rendered;
                    // the undrawn path in frame relies on this order.
                    const auto [r1, r2] = drawGrainOffsets();
                    effect.setTexture("texBloom", chainTextures_[3]);
                    effect.setTexture("texNoise", noiseTexture_);
                    effect.setTexture("GradientRandomTexture", gradientTexture_);
                    effect.setFloat("Intensity", spectrumLevel_);
                    effect.setFloat("GlobalAmplitudeMul", amplitude.x);
                    effect.setFloat("GlobalAmplitudeAdd", amplitude.y);
                    effect.setVector("NoiseAmpl", {noise, noise, noise, 1.0f});
                    effect.setVector("trans", {r1 * 0.5f, r2 * 0.5f, 0.0f, 0.0f});
                    break;
                }
                }
            },
            [&](fx::Effect&) { screenQuad_->draw(device, *pass.quad); });
    }
}

}  // namespace vorna
