#pragma once

#include "engine/BlurTables.h"
#include "engine/EffectSet.h"
#include "engine/FramePacer.h"
#include "engine/LoadingRing.h"
#include "platform/gfx/Device.h"
#include "platform/os/Clock.h"
#include "scene/RandomGenerator.h"
#include "scene/SceneManager.h"
#include "scene/Timeline.h"
#include "timing/BeatClock.h"
#include "timing/KeyTrack.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorna {

class EffectPretranslation;
class AssetPrefetch;
class PackAssets;
class ScreenQuad;
class ShowMusic;

namespace pack {
class ResourcePack;
}

// What the engine starts with: the choices of the setup dialog or the command line.
struct EngineSettings {
    std::uint32_t width = 800;
    std::uint32_t height = 600;
    int refreshRate = 0;
    bool fullscreen = false;
    bool music = true;
    bool vsync = true;
    bool floatTargets = true;
    int aspectIndex = 0;  // 0 = 4:3, 1 = 16:10, 2 = 16:9
    std::uint32_t samples = 0;
    // Off-screen work (screenshots, video) runs without a visible window and without the pause
    // that keeps the finished loading ring on screen.
    bool visible = true;
    // Effects are translated and images decoded on worker threads while the loading thread
    // makes GL objects; without, the loading thread does all of it.
    bool workerThreads = true;
};

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int refreshRate = 0;
};

// The one top-level object of the show: device, frame resources, clock, music, scenes and the
// post-processing chain that turns the scene image into the presented frame. It owns what the
// scenes are handed (SceneContext): the show's random generator, the pack's assets, the screen
// quad and the volume noise.
class DemoSystem {
public:
    // The clock drives show time; startOffset is the beat the show starts at.
    DemoSystem(const os::Clock& clock, float startOffset);
    ~DemoSystem();
    DemoSystem(const DemoSystem&) = delete;
    DemoSystem& operator=(const DemoSystem&) = delete;

    // Creates the device and every resource, loads all scenes and schedules them. 0 on success;
    // otherwise a small code and lastError() says what failed, by name (and size, for targets and
    // textures), e.g. `the credits could not load: effect "sky_fx.cpp" failed to compile: ...`:
    // 1 device, 3 render targets, 4 volume texture, 5 post-processing effect, 6 other resources or
    // a scene, 7 music.
    int startEngine(const EngineSettings& settings, std::span<const std::uint8_t> scrambledPack);

    // One frame: time, scenes, post-processing, present. Sets the quit flag at the end beat.
    // Without drawing, only time and the scenes' updates advance (and the random draws a drawn
    // frame makes), so a later drawn frame shows what it would after drawing every frame.
    void frame(bool draw = true);
    // Starts the show over: the next frame is its first again, with the shared generator where
    // it stood at the first frame and every scene rewound. The clock must read the show's first
    // frame again by then; the music stays where it is (see seekMusic).
    void restart();
    // Everything a frame hands on to the next: the shared generator, the clock's last reading and
    // what the scenes carry. Restoring one taken after frame k makes the next frame continue as
    // frame k + 1 would have (the clock must then read that frame's time).
    struct FrameState {
        RandomGenerator random;
        BeatClock clock;
        std::vector<std::vector<float>> scenes;
    };
    FrameState saveFrameState() const;
    void restoreFrameState(const FrameState& state);
    // Holds or resumes the music; the picture holds by itself while its clock stands still. Held
    // before the first frame, the music stays silent when the show starts.
    void pauseMusic(bool paused);
    // Moves the music to `beat` of the show.
    void seekMusic(float beat);
    void startShow();
    // What stops the music for good when the show ends early; empty when the show plays
    // without music, so nothing needs to wait for the sound to fall silent.
    std::function<void()> musicRelease();

    // Makes the scenes at engine start, in creation order; null for a scene to leave out. Without
    // a factory the show has no scenes.
    using SceneFactory = std::function<std::unique_ptr<Scene>(timeline::SceneId)>;
    void setSceneFactory(SceneFactory factory) { sceneFactory_ = std::move(factory); }

    // Makes the soundtrack player when the settings ask for music (it may throw std::exception
    // naming what failed). Without a factory, a start with music fails with code 7.
    using MusicFactory = std::function<std::unique_ptr<ShowMusic>()>;
    void setMusicFactory(MusicFactory factory) { musicFactory_ = std::move(factory); }

    // Hands the processor to the host for `ms` milliseconds (0: just long enough to show a frame)
    // after each loading-ring frame and while the finished ring is held on screen. A browser tab
    // shows what the start draws only when it gets control back; without a hook the start
    // sleeps through the hold.
    using HostYield = std::function<void(std::uint32_t ms)>;
    void setHostYield(HostYield yield) { hostYield_ = std::move(yield); }

    // Replaces the live music level, e.g. with one measured from decoded samples at the time of
    // the frame being rendered offline.
    void setSpectrumSource(std::function<float()> source) { spectrumSource_ = std::move(source); }

    float currentBeat() const;
    DisplayMode displayMode() const { return displayMode_; }
    gfx::Format renderTargetFormat() const { return targetFormat_; }
    gfx::Device* device() const { return device_.get(); }
    SceneManager* sceneManager() const { return sceneManager_.get(); }
    const std::string& lastError() const { return lastError_; }
    bool running() const { return running_; }
    bool quitRequested() const { return quitFlag_; }
    int loadingSteps() const { return loadingSteps_; }
    int frameCounter() const { return frameCounter_; }
    const BlurTables& blurTables() const { return blur_; }
    // The show's generator as it stands (between two scene loads, say).
    const RandomGenerator& randomGenerator() const { return random_; }

private:
    // The scenes' load steps move the ring on like the engine's own.
    struct RingProgress final : LoadProgress {
        explicit RingProgress(DemoSystem& owner) : system(owner) {}
        void step() override { system.loadingStep(); }
        DemoSystem& system;
    };

    // Counts one more step of the loading ring and draws and presents it when a display refresh
    // has passed since the ring was last drawn (start-up only).
    void loadingStep();
    int fail(int code, std::string text);
    // Keeps the error's description and returns its code.
    int fail(const LoadError& error);
    int createTargets(std::uint32_t width, std::uint32_t height);
    int createNoiseTextures();
    int loadScenes();
    // Draws the last loading step if the pacer skipped it.
    void showFinishedRing();
    void renderScenes(float sceneTime);
    void postProcess(float time);
    std::pair<float, float> drawGrainOffsets();

    const os::Clock& clock_;
    float startOffset_;
    EngineSettings settings_;
    DisplayMode displayMode_;
    std::string lastError_;
    int loadingSteps_ = 0;
    // A loading step often takes far less than a display refresh: the ring is redrawn at most
    // once a refresh, so loading waits neither for the display nor for hundreds of frames.
    FramePacer ringPacer_{16};
    std::uint32_t lastStepTicks_ = 0;  // when the ring last changed on screen
    bool running_ = false;
    bool showStarted_ = false;
    bool musicHeld_ = false;
    // Every random number of the show: the scenes' layouts at load, then their flickers and the
    // grain while it plays (see SceneContext::random).
    RandomGenerator random_;
    RandomGenerator showStartRandom_;  // the generator as the first frame found it
    bool quitFlag_ = false;
    int frameCounter_ = 0;
    float spectrumLevel_ = 0.0f;
    gfx::Format targetFormat_ = gfx::Format::X8R8G8B8;

    std::unique_ptr<gfx::Device> device_;
    std::unique_ptr<LoadingRing> loadingRing_;
    gfx::SurfacePtr backBuffer_;
    gfx::SurfacePtr depthSurface_;
    gfx::TexturePtr sceneTexture_;
    gfx::SurfacePtr sceneSurface_;
    // With anti-aliasing the scenes draw into this multisampled surface, resolved into
    // sceneSurface_ before post-processing; null without.
    gfx::SurfacePtr sceneSamples_;
    std::array<gfx::TexturePtr, 4> chainTextures_;
    std::array<gfx::SurfacePtr, 4> chainSurfaces_;
    gfx::TexturePtr noiseTexture_;
    gfx::TexturePtr gradientTexture_;
    gfx::VolumeTexturePtr volumeNoiseTexture_;
    gfx::VertexBufferPtr presentQuad_;

    RingProgress ringProgress_{*this};
    std::unique_ptr<ScreenQuad> screenQuad_;
    std::unique_ptr<pack::ResourcePack> pack_;
    std::unique_ptr<PackAssets> assets_;                    // over pack_, takes from assetPrefetch_ while it runs
    std::unique_ptr<EffectPretranslation> pretranslation_;  // reads the pack: ends before it
    std::unique_ptr<AssetPrefetch> assetPrefetch_;          // reads the pack: ends before it
    std::unique_ptr<BeatClock> beatClock_;
    std::unique_ptr<ShowMusic> musicPlayer_;
    MusicFactory musicFactory_;
    HostYield hostYield_;
    std::function<float()> spectrumSource_;
    SceneFactory sceneFactory_;
    std::unique_ptr<SceneManager> sceneManager_;
    std::unique_ptr<EffectSet> effects_;
    EffectId brightPassEffect_;

    KeyTrack amplitudeTrack_;
    KeyTrack timeOffsetTrack_;
    KeyTrack noiseAmplitudeTrack_;
    BlurTables blur_;
};

}  // namespace vorna
