/*
 * Gives scenes their default behaviour, chiefly a cursor over the beat windows. windowStart and
 * windowEnd mirror the current window, and isActive moves them on as time passes.
 */
#include "scene/Scene.h"

namespace vorna {

LoadResult Scene::load(const SceneContext& context)
{
    keepLoadArguments(context);
    return {};
}

void Scene::keepLoadArguments(const SceneContext& context)
{
    width = context.width;
    height = context.height;
    aspect = context.aspect;
    // Only the address is kept, so the device must outlive the scene's use of it.
    device = &context.device;
}

int Scene::setSchedule(float start, float end)
{
    windows.emplace_back(start, end);
    if (windowCount == 0) {
        windowStart = start;
        windowEnd = end;
    }
    return ++windowCount;
}

bool Scene::isActive(float time)
{
    if (windowIndex == windowCount) {
        return false;
    }
    // A jump in time can pass several windows: with [0,4), [8,12) and [16,20), time 17 moves from
    // the first to the third, while time 5 stops at the second and is not yet active.
    while (time >= windowEnd) {
        ++windowIndex;
        if (windowIndex == windowCount) {
            return false;
        }
        windowStart = windows[windowIndex].first;
        windowEnd = windows[windowIndex].second;
    }
    return windowStart <= time && time < windowEnd;
}

// Takes no draws, which suits only a scene whose render takes none.
void Scene::skipRender(const SceneContext&, float) {}

void Scene::rewind()
{
    windowIndex = 0;
    if (!windows.empty()) {
        windowStart = windows.front().first;
        windowEnd = windows.front().second;
    }
}

}  // namespace vorna
