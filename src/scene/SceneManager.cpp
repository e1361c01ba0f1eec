/*
 * Owns the scenes and passes calls on to them in the order they were added, handing over the
 * shared context. That order also decides the order in which scenes draw random numbers, so
 * updating, rendering and skipping all walk the list the same way.
 */
#include "scene/SceneManager.h"

namespace vorna {

int SceneManager::add(std::unique_ptr<Scene> scene, LoadResult& result)
{
    // Stored before loading, so a scene that fails still keeps its place and index. Check result
    // rather than the returned number: 1 can be an index or effectFailed.
    scenes_.push_back(std::move(scene));
    result = scenes_.back()->load(context_);
    return result.ok() ? static_cast<int>(scenes_.size()) - 1 : result.code();
}

bool SceneManager::schedule(int index, float start, float end)
{
    if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size()) {
        return false;
    }
    scenes_[static_cast<std::size_t>(index)]->setSchedule(start, end);
    return true;
}

void SceneManager::updateAll(float deltaSeconds, float deltaBeats, float time)
{
    for (auto& scene : scenes_) {
        if (scene->isActive(time)) {
            scene->update(context_, deltaSeconds, deltaBeats, time);
        }
    }
}

void SceneManager::renderAll(float deltaSeconds, float deltaBeats, float time)
{
    for (auto& scene : scenes_) {
        if (scene->isActive(time)) {
            scene->render(context_, deltaSeconds, deltaBeats, time);
        }
    }
}

void SceneManager::skipRenderAll(float time)
{
    for (auto& scene : scenes_) {
        // The same test as in renderAll, so a skipped frame reaches the same scenes.
        if (scene->isActive(time)) {
            scene->skipRender(context_, time);
        }
    }
}

void SceneManager::rewindAll()
{
    for (auto& scene : scenes_) {
        scene->rewind();
    }
}

std::vector<std::vector<float>> SceneManager::carriedStates() const
{
    std::vector<std::vector<float>> states;
    states.reserve(scenes_.size());
    for (const auto& scene : scenes_) {
        // A scene that carries nothing still adds an empty entry, which keeps positions matched to
        // scenes.
        states.push_back(scene->carriedState());
    }
    return states;
}

void SceneManager::restoreCarriedStates(const std::vector<std::vector<float>>& states)
{
    for (std::size_t i = 0; i < scenes_.size() && i < states.size(); ++i) {
        // Rewinding comes first, since it would otherwise overwrite the restored values. Scenes
        // beyond the end of the saved list are left untouched.
        scenes_[i]->rewind();
        scenes_[i]->restoreCarriedState(states[i]);
    }
}

}  // namespace vorna
