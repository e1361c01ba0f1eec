/*
 * Runs the show in one of two ways: offline work goes to renderOffline, and otherwise an engine on
 * the steady clock is driven by the message loop. The loop takes its quit state from ShowKeys, so
 * the end of the show and a key press stop it by the same route.
 */
#include "app/RunShow.h"

#include "app/EngineSettingsFrom.h"
#include "app/MessageLoop.h"
#include "app/OfflineShow.h"
#include "app/ShowKeys.h"
#include "engine/DemoSystem.h"
#include "platform/os/EmbeddedResource.h"
#include "scenes/SceneFactory.h"
#include "platform/os/EventPump.h"
#include "timing/music/MusicPlayer.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace vorna {

int runShow(const LaunchOptions& options, const SetupSettings& settings)
{
    if (options.headless()) {
        return renderOffline(options, settings);
    }

    os::SteadyClock clock;
    DemoSystem system(clock, options.startBeat);
    system.setSceneFactory(createScene);
    system.setMusicFactory([] { return std::make_unique<MusicPlayer>(); });
    const int code = system.startEngine(engineSettingsFrom(settings, false), os::embeddedResource());
    if (code != 0) {
        std::fprintf(stderr, "vorna: the engine did not start (code %d): %s\n", code, system.lastError().c_str());
        return 1;
    }
    ShowKeys keys(std::cout, system.musicRelease());
    keys.startRunning();
    MessageLoop loop;
    loop.poll = os::pollEvent;
    loop.keyDown = [&keys](os::Key key) { keys.handle(key); };
    loop.frame = [&] {
        system.frame();
        // The loop asks keys alone whether to stop, so the engine's own request has to be passed
        // on.
        if (system.quitRequested()) {
            keys.requestQuit();
        }
    };
    loop.quitRequested = [&keys] { return keys.quitRequested(); };
    runMessageLoop(loop);

    // An error ends the loop just as a normal finish does, so lastError() is what decides between
    // exit codes 1 and 0.
    if (!system.lastError().empty()) {
        std::fprintf(stderr, "vorna: the show stopped: %s\n", system.lastError().c_str());
        return 1;
    }
    return 0;
}

}  // namespace vorna
