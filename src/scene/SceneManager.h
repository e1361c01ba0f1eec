#pragma once

#include "scene/Scene.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorna {

// Owns the scenes, loads them as they are added and drives the active one each frame, handing
// each the engine's context.
class SceneManager {
public:
    explicit SceneManager(const SceneContext& context) : context_(context) {}

    // Takes the scene and loads it into `result`. Returns the scene's index on success, otherwise
    // the error's code (the scene stays in the list).
    int add(std::unique_ptr<Scene> scene, LoadResult& result);
    // Adds the window [start, end) to the scene at `index`; false when there is no such scene.
    bool schedule(int index, float start, float end);
    void updateAll(float deltaSeconds, float deltaBeats, float time);
    void renderAll(float deltaSeconds, float deltaBeats, float time);
    // In place of renderAll in a frame that is not drawn.
    void skipRenderAll(float time);
    void rewindAll();
    // Every scene's carried state, in scene order.
    std::vector<std::vector<float>> carriedStates() const;
    // Rewinds every scene and gives it back the state carriedStates returned.
    void restoreCarriedStates(const std::vector<std::vector<float>>& states);

    std::size_t size() const { return scenes_.size(); }
    // What every scene is handed.
    const SceneContext& context() const { return context_; }
    Scene& scene(std::size_t index) { return *scenes_[index]; }

private:
    SceneContext context_;
    std::vector<std::unique_ptr<Scene>> scenes_;
};

}  // namespace vorna
