#pragma once

#include "scene/CameraPath.h"
#include "scene/Scene.h"

namespace vorna {

// A scene seen through one keyed camera path, which starts over whenever the scene does.
class CameraPathScene : public Scene {
public:
    void rewind() override
    {
        Scene::rewind();
        camera_.rewind();
    }

protected:
    // Moves the camera to show time `time` and returns the scene's own time, which every
    // update of such a scene starts with.
    float moveCamera(float time)
    {
        const float t = time - windowStart;
        camera_.evaluate(t);
        return t;
    }

    CameraPath camera_;
};

}  // namespace vorna
