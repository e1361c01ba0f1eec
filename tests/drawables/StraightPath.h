#pragma once

#include "timing/KeyTrack.h"

// A path over [0, 1] that runs in a straight line at constant speed from `from` to `to`: one
// segment whose control points sit at thirds of the way, so the cubic is linear.
inline vorna::SplinePath straightPath(vorna::math::Vector3 from, vorna::math::Vector3 to)
{
    const vorna::math::Vector3 third = (to - from) * (1.0f / 3.0f);
    vorna::SplinePath path;
    path.appendKey({from, from + third, to - third, 0.0f});
    path.appendKey({to, to, to, 1.0f});
    return path;
}
