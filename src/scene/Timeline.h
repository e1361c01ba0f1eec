#pragma once

#include <array>

// When each scene plays. Scenes load in creation order (which is also the order in which the
// scene manager visits them) and are scheduled in running order; the windows touch without
// overlap, so at most one scene is active at any beat.

namespace vorna::timeline {

inline constexpr float tempo = 125.0f;         // beats per minute
inline constexpr float endOfShow = 534.0f;     // beats
inline constexpr float scheduleOffset = 4.0f;  // added to every window bound below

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

}  // namespace vorna::timeline
