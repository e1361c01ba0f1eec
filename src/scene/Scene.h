#pragma once

#include "scene/LoadResult.h"
#include "scene/SceneContext.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vorna {

// A scene of the show: loaded once at start-up, then updated and rendered in every frame whose
// show time lies in one of its beat windows. Times handed to update and render are absolute
// show time in beats; a scene subtracts windowStart for its local time. Every call gets the
// engine's context: the scene uses nothing else of the show.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    virtual ~Scene() = default;

    // The code of a load that failed for a resource (a target, a buffer, a particle system); an
    // effect that did not compile gives LoadError::effectFailed.
    static constexpr int loadFailed = LoadError::resourceFailed;

    virtual void render(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) = 0;
    // Loads every asset of the scene; on failure says which one and why. Overrides start with
    // keepLoadArguments; this base does nothing more.
    virtual LoadResult load(const SceneContext& context);
    // Appends the window [start, end); windows are given in increasing time order. Returns the
    // new window count.
    virtual int setSchedule(float start, float end);
    virtual void update(const SceneContext& context, float deltaSeconds, float deltaBeats, float time) = 0;
    // Whether `time` lies in the current window. Windows are consumed as time passes them and
    // are never active again, even for an earlier time asked later.
    virtual bool isActive(float time);
    // A frame stepped without drawing (screenshots, seeking, rendering a later range): takes the
    // draws from the context's generator that render would take at `time`, in the same order, so
    // every later frame matches a run that drew them all.
    virtual void skipRender(const SceneContext& context, float time);
    // Back to the state right after load, for a show that starts over: every window is active
    // again. Scenes that carry state from frame to frame put it back too.
    virtual void rewind();
    // What the scene carries from frame to frame beyond what its time gives (e.g. positions
    // moved by frame deltas), so a show can go back to a saved frame: rewind, then restore.
    virtual std::vector<float> carriedState() const { return {}; }
    virtual void restoreCarriedState(const std::vector<float>&) {}

protected:
    // Keeps the frame size, aspect and device of the context for update and render.
    void keepLoadArguments(const SceneContext& context);

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float windowStart = 0.0f;
    float windowEnd = 0.0f;
    float aspect = 0.0f;
    std::vector<std::pair<float, float>> windows;
    int windowIndex = 0;
    int windowCount = 0;
    gfx::Device* device = nullptr;  // not owned
};

}  // namespace vorna
