#pragma once

#include "scene/CameraPath.h"

#include <span>

namespace vorna {

// One authored key of a scene camera: a position or an angle key (degrees) with
// its tangent.
struct CameraKey {
    int track;
    float time;
    float value[3];
    float tangent[3];
};

// Adds the keys in table order with tangent handles, then finalizes the path.
inline void buildCameraPath(CameraPath& path, std::span<const CameraKey> keys)
{
    for (const CameraKey& k : keys) {
        path.addKey(k.time, k.value[0], k.value[1], k.value[2], k.tangent[0], k.tangent[1], k.tangent[2], k.track,
                    CameraPath::Tangent);
    }
    path.finalize();
}

}  // namespace vorna
