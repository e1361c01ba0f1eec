#pragma once

#include "scene/Scene.h"
#include "scene/Timeline.h"

#include <memory>

namespace vorna {

// A new, unloaded scene of that kind, or null while that scene is not part of the build.
std::unique_ptr<Scene> createScene(timeline::SceneId id);

}  // namespace vorna
