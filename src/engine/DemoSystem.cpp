/*
 * Tears the engine down in dependency order, keeps error texts, moves the loading ring on and
 * controls the running show. The loading steps share a counter and a pacer, so some pass undrawn
 * until showFinishedRing catches up. startShow keeps a copy of the random generator for restart to
 * put back, while saveFrameState and restoreFrameState carry the state between two frames.
 */
#include "engine/DemoSystem.h"

#include "engine/AssetPrefetch.h"
#include "engine/EffectPretranslation.h"
#include "engine/PackAssets.h"
#include "engine/ScreenQuad.h"
#include "pack/ResourcePack.h"
#include "scene/RandomGenerator.h"
#include "timing/music/ShowMusic.h"

namespace vorna {

DemoSystem::DemoSystem(const os::Clock& clock, float startOffset) : clock_(clock), startOffset_(startOffset) {}

DemoSystem::~DemoSystem()
{
    // Owners first, then the targets and shared resources they drew with, the device last.
    pretranslation_.reset();
    // A completed start has already ended both workers; these resets do their work when
    // startEngine returned early, and then they must come before pack_ goes.
    assetPrefetch_.reset();
    musicPlayer_.reset();
    effects_.reset();
    sceneManager_.reset();
    for (std::size_t i = 0; i < chainTextures_.size(); ++i) {
        chainSurfaces_[i].reset();
        chainTextures_[i].reset();
    }
    sceneSamples_.reset();
    sceneSurface_.reset();
    sceneTexture_.reset();
    backBuffer_.reset();
    depthSurface_.reset();
    beatClock_.reset();
    assets_.reset();
    pack_.reset();
    noiseTexture_.reset();
    gradientTexture_.reset();
    volumeNoiseTexture_.reset();
    presentQuad_.reset();
    loadingRing_.reset();
    screenQuad_.reset();
    device_.reset();
}

int DemoSystem::fail(int code, std::string text)
{
    lastError_ = std::move(text);
    return code;
}

int DemoSystem::fail(const LoadError& error) { return fail(error.code, error.describe()); }

void DemoSystem::loadingStep()
{
    const std::uint32_t now = os::tickCountMs();
    if (loadingRing_ && ringPacer_.due(now)) {
        loadingRing_->drawStep(loadingSteps_);
        lastStepTicks_ = now;
        if (hostYield_) {
            hostYield_(0);
        }
    }
    // Counted even when nothing was drawn, so the next drawn ring jumps to the true step.
    ++loadingSteps_;
}

void DemoSystem::showFinishedRing()
{
    if (loadingRing_ && ringPacer_.behind()) {
        // The counter stands one past the last step: after 40 steps it reads 40, and the last one
        // was number 39.
        loadingRing_->drawStep(loadingSteps_ - 1);
        lastStepTicks_ = os::tickCountMs();
        ringPacer_.caughtUp(lastStepTicks_);
        if (hostYield_) {
            hostYield_(0);
        }
    }
}

void DemoSystem::startShow()
{
    showStarted_ = true;
    // Taken after the draws made while loading, so restart repeats the show without loading again.
    showStartRandom_ = random_;
    beatClock_->start(timeline::tempo);
    if (musicPlayer_) {
        // Positioned before it starts, so no sound from the track's start slips out first.
        musicPlayer_->setPosition(static_cast<float>(timeline::secondsAt(startOffset_)));
        if (!musicHeld_) {
            musicPlayer_->play();
        }
    }
}

void DemoSystem::restart()
{
    if (!showStarted_) {
        return;
    }
    random_ = showStartRandom_;
    sceneManager_->rewindAll();
    beatClock_->restart();
    quitFlag_ = false;
}

DemoSystem::FrameState DemoSystem::saveFrameState() const
{
    return {random_, *beatClock_, sceneManager_->carriedStates()};
}

void DemoSystem::restoreFrameState(const FrameState& state)
{
    random_ = state.random;
    // The old clock object is destroyed here, so no pointer to it may be kept across a restore.
    beatClock_ = std::make_unique<BeatClock>(state.clock);
    sceneManager_->restoreCarriedStates(state.scenes);
    quitFlag_ = false;
}

void DemoSystem::pauseMusic(bool paused)
{
    // Stored even before the show starts, because startShow reads it to decide whether to play.
    musicHeld_ = paused;
    if (!musicPlayer_ || !showStarted_) {
        return;
    }
    if (paused) {
        musicPlayer_->pause();
    } else {
        musicPlayer_->play();
    }
}

void DemoSystem::seekMusic(float beat)
{
    if (musicPlayer_) {
        musicPlayer_->setPosition(static_cast<float>(timeline::secondsAt(beat)));
    }
}

std::function<void()> DemoSystem::musicRelease()
{
    if (!musicPlayer_) {
        return {};
    }
    // The function holds a plain pointer, so it may be called only while this object still owns
    // the player.
    return [player = musicPlayer_.get()] { player->release(); };
}

float DemoSystem::currentBeat() const { return beatClock_ ? beatClock_->beats() : 0.0f; }

}  // namespace vorna
