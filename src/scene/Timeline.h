#pragma once

#include <array>
#include <string>
#include <string_view>

// When each scene plays. Scenes load in creation order (which is also the order in which the
// scene manager visits them) and are scheduled in running order; the windows touch without
// overlap, so at most one scene is active at any beat.

namespace vorna::timeline {

inline constexpr float tempo = 125.0f;         // beats per minute
inline constexpr float endOfShow = 534.0f;     // beats
inline constexpr float scheduleOffset = 4.0f;  // added to every window bound below

// Seconds of the soundtrack at `beat` of the show, and the beat at `seconds`.
constexpr double secondsAt(double beat) { return beat * 60.0 / tempo; }
constexpr double beatAt(double seconds) { return seconds / (60.0 / tempo); }

enum class SceneId { Credits, Greetings, Tube, Manta, Cave, Canyon, Mushroom, Halo, Finale };

inline constexpr std::array<SceneId, 9> creationOrder = {
    SceneId::Credits, SceneId::Greetings, SceneId::Tube,     SceneId::Manta,  SceneId::Cave,
    SceneId::Canyon,  SceneId::Mushroom,  SceneId::Halo,     SceneId::Finale,
};

struct Window {
    SceneId scene;
    float start;  // before scheduleOffset is added
    float end;
};

inline constexpr std::array<Window, 9> runningOrder = {{
    {SceneId::Manta, 0.0f, 36.0f},
    {SceneId::Credits, 36.0f, 112.0f},
    {SceneId::Tube, 112.0f, 176.0f},
    {SceneId::Mushroom, 176.0f, 200.0f},
    {SceneId::Greetings, 200.0f, 272.0f},
    {SceneId::Cave, 272.0f, 316.0f},
    {SceneId::Canyon, 316.0f, 372.0f},
    {SceneId::Halo, 372.0f, 404.0f},
    {SceneId::Finale, 404.0f, 564.0f},
}};

// The scene's class name, for messages.
constexpr std::string_view sceneName(SceneId id)
{
    switch (id) {
    case SceneId::Credits: return "CreditsScene";
    case SceneId::Greetings: return "GreetingsScene";
    case SceneId::Tube: return "TubeScene";
    case SceneId::Manta: return "MantaScene";
    case SceneId::Cave: return "CaveScene";
    case SceneId::Canyon: return "CanyonScene";
    case SceneId::Mushroom: return "MushroomScene";
    case SceneId::Halo: return "HaloScene";
    case SceneId::Finale: return "FinaleScene";
    }
    return "a scene";
}

// The scene as the show's audience knows it, for what a person reads ("the credits could not load").
constexpr std::string_view sceneTitle(SceneId id)
{
    switch (id) {
    case SceneId::Credits: return "the credits";
    case SceneId::Greetings: return "the greetings";
    case SceneId::Tube: return "the tube";
    case SceneId::Manta: return "the manta";
    case SceneId::Cave: return "the cave";
    case SceneId::Canyon: return "the canyon";
    case SceneId::Mushroom: return "the mushroom";
    case SceneId::Halo: return "the halo";
    case SceneId::Finale: return "the finale";
    }
    return "a scene";
}

// The running order as the program prints it (--list-scenes) for scripts and the README: one
// line per scene, "name first end" in beats of the show, each window cut at the end of the show.
std::string runningOrderListing();

}  // namespace vorna::timeline
