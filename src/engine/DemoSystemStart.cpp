/*
 * Brings the engine from nothing to a show ready for its first frame. startEngine creates the
 * device and the loading ring, unpacks the resources, starts the worker threads, then makes the
 * noise textures, render targets, music, scenes and post-processing effect, with loadingStep
 * turning the ring along the way. The helpers return 0 or an error code that startEngine passes on
 * at once. The order matters twice over: later steps use objects made earlier, and several of them
 * draw from the one shared random generator.
 */
#include "engine/DemoSystem.h"

#include "engine/EffectPretranslation.h"
#include "engine/AssetPrefetch.h"
#include "engine/NoiseTextures.h"
#include "engine/PackAssets.h"
#include "engine/QuadGeometry.h"
#include "engine/ScreenQuad.h"
#include "engine/ShowTracks.h"
#include "pack/ResourcePack.h"
#include "platform/fx/TranslationFile.h"
#include "platform/os/FreedMemory.h"
#include "scene/RandomGenerator.h"
#include "scene/Timeline.h"
#include "timing/music/ShowMusic.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

namespace vorna {

namespace {

constexpr int noiseSize = 1024;

// Profiling labels printed after each scene has loaded, by creation position. The lines (and the
// "all: " line at the end of the start) are part of what the program prints on standard output;
// they stay, in this form, for whatever reads them.
constexpr const char* const profileLabels[9][5] = {
    {"effect7: ", "effect8: ", "effect9: "},
    {"effect10: ", "effect11: ", "effect12: ", "effect13: ", "effect14: "},
    {"effect15: ", "effect16: ", "effect17: "},
    {"effect18: "},
    {"effect19: "},
    {"effect20: "},
    {"effect21: "},
    {"effect23: "},
    {"effect21: "},
};

}  // namespace

// An early return leaves what was made so far in the members, for the destructor to release.
// running_ is set only after the scenes and the post-processing effect have loaded.
int DemoSystem::startEngine(const EngineSettings& settings, std::span<const std::uint8_t> scrambledPack)
{
    settings_ = settings;
    frameCounter_ = 0;
    displayMode_ = {settings.width, settings.height, settings.refreshRate};
    const std::uint32_t startTicks = os::tickCountMs();

    gfx::DeviceOptions options;
    options.title = "The Vorna";
    options.width = settings.width;
    options.height = settings.height;
    options.fullscreen = settings.fullscreen;
    options.refreshRate = settings.refreshRate;
    options.visible = settings.visible;
    // No pointer over the loading ring or the show, full screen or not.
    options.hideCursor = true;
    options.vsync = settings.vsync;
    options.multisample = settings.samples;
    std::string error;
    device_ = gfx::Device::create(options, error);
    if (!device_) {
        return fail(1, "CreateDevice: " + error);
    }

    loadingRing_ = LoadingRing::create(*device_, error);
    if (!loadingRing_) {
        return fail(6, error);
    }
    // Where the effects arrive translated (the browser), the driver builds their programs while
    // the pack, textures and meshes load; the ring's own comes first, so it turns meanwhile.
    fx::prepareLoadedPrograms(*device_);
    screenQuad_ = std::make_unique<ScreenQuad>(*device_);
    backBuffer_ = device_->getRenderTarget(0);
    if (!backBuffer_) {
        return fail(LoadError::renderTarget("back buffer", settings.width, settings.height, "could not be taken", 6));
    }
    depthSurface_ = device_->getDepthStencilSurface();
    device_->setRenderState(gfx::RenderState::ZEnable, 1);
    device_->setRenderState(gfx::RenderState::ZWriteEnable, 1);
    device_->setRenderState(gfx::RenderState::ZFunc, gfx::stateValue(gfx::CompareFunc::LessEqual));

    // The callback draws through loadingRing_, which is why the ring is created before the pack.
    pack_ = std::make_unique<pack::ResourcePack>([this] { loadingStep(); });
    pack_->load(scrambledPack);
    // Both workers read the unpacked image in place, so they may start only once load has
    // returned. Without them assets_ is handed a null prefetcher and the loading thread does all
    // the reading.
    if (settings.workerThreads) {
        pretranslation_ = std::make_unique<EffectPretranslation>(pack_->image().bytes(), showEffectNames());
        assetPrefetch_ = std::make_unique<AssetPrefetch>(pack_->image().bytes());
    }
    assets_ = std::make_unique<PackAssets>(*device_, *pack_, ringProgress_, assetPrefetch_.get());

    // Start-up draws random numbers in a fixed order: grain noise, volume noise, then the scenes.
    // Swapping these steps would change the noise, the scene layouts and whatever is drawn during
    // the show.
    if (int code = createNoiseTextures(); code != 0) {
        return code;
    }
    // Settled before createTargets, which uses the format for the scene and for every
    // post-processing target. Float targets need both the setting and the device's support;
    // otherwise the 8-bit format is used.
    const bool floatTargets = settings.floatTargets && device_->capabilities().floatRenderTargets;
    targetFormat_ = floatTargets ? gfx::Format::A16B16G16R16F : gfx::Format::X8R8G8B8;
    if (int code = createTargets(settings.width, settings.height); code != 0) {
        return code;
    }

    const QuadVertices letterbox = letterboxQuad(settings.aspectIndex);
    gfx::Created<gfx::VertexBuffer> quad = device_->createVertexBuffer(sizeof(letterbox), gfx::Usage::WriteOnly);
    if (!quad) {
        return fail(
            LoadError{LoadError::Kind::Buffer, "letterbox quad",
                      "of " + std::to_string(sizeof(letterbox)) + " bytes could not be created: " + quad.reason(), 6});
    }
    presentQuad_ = std::move(quad);
    std::memcpy(presentQuad_->lock(), letterbox.data(), sizeof(letterbox));
    presentQuad_->unlock();

    beatClock_ = std::make_unique<BeatClock>(clock_, startOffset_);
    if (settings.music) {
        if (!musicFactory_) {
            return fail(7, "this build has no music player");
        }
        // A standard exception from the factory ends here: its text becomes lastError() and the
        // start returns 7.
        try {
            musicPlayer_ = musicFactory_();
        } catch (const std::exception& e) {
            return fail(7, e.what());
        }
    }
    loadingStep();

    gfx::Created<gfx::VolumeTexture> volume = device_->createVolumeTexture(
        volumeNoiseSize, volumeNoiseSize, volumeNoiseSize, 1, gfx::Usage::Dynamic, gfx::Format::A8R8G8B8);
    if (!volume) {
        const std::string side = std::to_string(volumeNoiseSize);
        return fail(LoadError{LoadError::Kind::Texture, "volume noise",
                              "of " + side + "x" + side + "x" + side + " could not be created: " + volume.reason(), 4});
    }
    volumeNoiseTexture_ = std::move(volume);
    {
        const std::vector<std::uint8_t> texels = makeVolumeNoise(random_);
        const gfx::LockedBox box = volumeNoiseTexture_->lock(0);
        // Source rows are packed at four bytes a texel, while the locked box has its own row and
        // slice pitch, so each row is copied by itself. For z = 1, y = 2 the source row is
        // volumeNoiseSize + 2.
        constexpr std::size_t row = volumeNoiseSize * 4;
        for (int z = 0; z < volumeNoiseSize; ++z) {
            for (int y = 0; y < volumeNoiseSize; ++y) {
                std::memcpy(box.bits + std::size_t(z) * box.slicePitch + std::size_t(y) * box.rowPitch,
                            texels.data() + (std::size_t(z) * volumeNoiseSize + std::size_t(y)) * row, row);
            }
        }
        volumeNoiseTexture_->unlock(0);
    }

    // The context hands out the assets, screen quad and volume noise made above, so it cannot be
    // built earlier. A sample count of 1 is passed as 0, matching createTargets, which makes a
    // multisampled surface only for counts above 1.
    sceneManager_ = std::make_unique<SceneManager>(
        SceneContext{*device_, random_, ringProgress_, *assets_, *screenQuad_, volumeNoiseTexture_, settings.width,
                     settings.height, 1.3333334f, settings.samples > 1 ? settings.samples : 0});
    if (int code = loadScenes(); code != 0) {
        return code;
    }

    timeOffsetTrack_ = makeTimeOffsetTrack();
    effects_ = std::make_unique<EffectSet>(*assets_);
    if (const LoadResult loaded = effects_->add("BrightPass_fx.cpp", brightPassEffect_); !loaded.ok()) {
        LoadError brightPass = loaded.error();
        // The loader's own code gives way to 5, which callers know as a post-processing effect
        // failure; the description is kept.
        brightPass.code = 5;
        return fail(brightPass);
    }
    noiseAmplitudeTrack_ = makeNoiseAmplitudeTrack();
    amplitudeTrack_ = makeAmplitudeTrack();

    // Comes before the hold, which is timed from lastStepTicks_, so that the second begins with
    // the complete ring on screen.
    showFinishedRing();
    if (settings.visible) {
        // The finished ring stays on screen for a second before the show begins.
        while (os::tickCountMs() - lastStepTicks_ < 1000) {
            if (hostYield_) {
                hostYield_(5);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    running_ = true;
    gradientTexture_ = assets_->texture("gradientrandom.png");
    // Read from the textures themselves, so the tables follow any change to the sizes in
    // createTargets. At 800x600 one blur step is 1/100 across and 1/75 down.
    blur_ = makeBlurTables(chainTextures_[1]->width(), chainTextures_[1]->height(), chainTextures_[2]->width(),
                           chainTextures_[3]->height());
    // The last asset of the start has been fetched above, so the workers can go. assets_ holds a
    // plain pointer to the prefetcher and must let go of it before it is destroyed.
    pretranslation_.reset();
    assets_->stopPrefetch();
    assetPrefetch_.reset();
    device_->dropPreparedPrograms();
    // The ring is drawn only while loading; its effect and buffers would stay for nothing.
    loadingRing_.reset();
    // Loading freed far more than the frames will use (file images, decoded pixels, parsed
    // meshes); without this the freed heap would stay resident.
    os::releaseFreedMemory();
    std::printf("all: %u\n", os::tickCountMs() - startTicks);
    std::fflush(stdout);
    return 0;
}

int DemoSystem::createNoiseTextures()
{
    gfx::Created<gfx::Texture> noise =
        device_->createTexture(noiseSize, noiseSize, 1, gfx::Usage::Dynamic, gfx::Format::X8R8G8B8);
    if (!noise) {
        const std::string side = std::to_string(noiseSize);
        return fail(LoadError{LoadError::Kind::Texture, "grain noise",
                              "of " + side + "x" + side + " could not be created: " + noise.reason(), 6});
    }
    noiseTexture_ = std::move(noise);
    loadingStep();
    // The shared generator's first draws: the grain pattern is the same on every run.
    const std::vector<std::uint32_t> texels = makeGreyNoise(random_, noiseSize);
    // The generated texels are packed, 1024 * 4 = 4096 bytes a row, while the texture's rows lie
    // rect.pitch bytes apart; one single copy would be right only if the two were equal.
    const gfx::LockedRect rect = noiseTexture_->lock(0);
    for (int y = 0; y < noiseSize; ++y) {
        std::memcpy(rect.bits + std::size_t(y) * rect.pitch, texels.data() + std::size_t(y) * noiseSize,
                    noiseSize * sizeof(std::uint32_t));
    }
    loadingStep();
    noiseTexture_->unlock(0);
    noiseTexture_->generateMipmaps();
    loadingStep();
    return 0;
}

int DemoSystem::createTargets(std::uint32_t width, std::uint32_t height)
{
    gfx::Created<gfx::Texture> scene =
        device_->createTexture(width, height, 1, gfx::Usage::RenderTarget, targetFormat_);
    if (!scene) {
        return fail(LoadError::renderTarget("scene", width, height, "could not be created: " + scene.reason(), 3));
    }
    sceneTexture_ = std::move(scene);
    sceneSurface_ = sceneTexture_->surfaceLevel(0);
    if (!sceneSurface_) {
        return fail(LoadError::renderTarget("scene", width, height, "gave no surface to draw into", 3));
    }
    // Same size and format as the scene texture, into which renderScenes resolves it. For counts
    // of 0 or 1 the pointer stays null and the scenes draw straight into sceneSurface_.
    if (settings_.samples > 1) {
        gfx::Created<gfx::Surface> samples =
            device_->createRenderTarget(width, height, targetFormat_, settings_.samples);
        if (!samples) {
            return fail(LoadError::renderTarget("multisampled scene", width, height,
                                                "could not be created: " + samples.reason(), 3));
        }
        sceneSamples_ = std::move(samples);
    }
    loadingStep();
    loadingStep();

    // In the order of the passes in postProcess: bright pass, down-sample, horizontal blur,
    // vertical blur. The divisions round down, so 800x600 gives 800x600, 266x200, 100x75 and
    // 100x75.
    const std::array<std::array<std::uint32_t, 2>, 4> sizes = {{
        {width, height}, {width / 3, height / 3}, {width / 8, height / 8}, {width / 8, height / 8}}};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "post-processing " + std::to_string(i);
        gfx::Created<gfx::Texture> target =
            device_->createTexture(sizes[i][0], sizes[i][1], 1, gfx::Usage::RenderTarget, targetFormat_);
        if (!target) {
            return fail(
                LoadError::renderTarget(name, sizes[i][0], sizes[i][1], "could not be created: " + target.reason(), 3));
        }
        chainTextures_[i] = std::move(target);
        chainSurfaces_[i] = chainTextures_[i]->surfaceLevel(0);
        if (!chainSurfaces_[i]) {
            return fail(LoadError::renderTarget(name, sizes[i][0], sizes[i][1], "gave no surface to draw into", 3));
        }
        loadingStep();
    }
    return 0;
}

int DemoSystem::loadScenes()
{
    // Maps a creation position to the scene manager's index; -1 marks a scene that was not made,
    // and the scheduling loop below passes over it.
    std::array<int, timeline::creationOrder.size()> indices{};
    indices.fill(-1);
    for (std::size_t position = 0; position < timeline::creationOrder.size(); ++position) {
        const timeline::SceneId id = timeline::creationOrder[position];
        std::unique_ptr<Scene> scene = sceneFactory_ ? sceneFactory_(id) : nullptr;
        if (!scene) {
            continue;  // not part of this build yet: its window stays empty
        }
        // Started after the factory call, so the printed time covers adding and loading the scene
        // but not constructing it.
        const std::uint32_t before = os::tickCountMs();
        LoadResult loaded;
        const int index = sceneManager_->add(std::move(scene), loaded);
        if (!loaded.ok()) {
            return fail(6, std::string(timeline::sceneTitle(id)) + " could not load: " + loaded.error().describe());
        }
        indices[position] = index;
        const std::uint32_t spent = os::tickCountMs() - before;
        // Unused places in a row are null and print nothing. All labels of a row show the same
        // time, that of the whole scene: a first scene taking 120 ms prints 120 three times. The
        // table is indexed by creation position, so a position added there needs a row here.
        for (const char* label : profileLabels[position]) {
            if (label != nullptr) {
                std::printf("%s%u\n", label, spent);
            }
        }
        std::fflush(stdout);
    }

    // A separate pass, so scenes are scheduled in running order although they were loaded in
    // creation order. A scene with several windows is scheduled once for each, with both ends
    // moved by scheduleOffset.
    for (const timeline::Window& window : timeline::runningOrder) {
        for (std::size_t position = 0; position < timeline::creationOrder.size(); ++position) {
            if (timeline::creationOrder[position] == window.scene && indices[position] >= 0) {
                sceneManager_->schedule(indices[position], timeline::scheduleOffset + window.start,
                                        timeline::scheduleOffset + window.end);
            }
        }
    }
    return 0;
}

}  // namespace vorna
