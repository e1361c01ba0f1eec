#include "scene/Scene.h"

namespace vorna {

LoadResult Scene::load(std::uint32_t width_, std::uint32_t height_, float aspect_, gfx::Device* device_)
{
    keepLoadArguments(width_, height_, aspect_, device_);
    return {};
}

void Scene::keepLoadArguments(std::uint32_t width_, std::uint32_t height_, float aspect_, gfx::Device* device_)
{
    width = width_;
    height = height_;
    aspect = aspect_;
    device = device_;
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

void Scene::skipRender(float) {}

void Scene::rewind()
{
    windowIndex = 0;
    if (!windows.empty()) {
        windowStart = windows.front().first;
        windowEnd = windows.front().second;
    }
}

}  // namespace vorna
