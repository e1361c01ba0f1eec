#pragma once

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

#include <cmath>

// Numbers and small transforms the scenes share.

namespace vorna {

inline constexpr float pi = 3.14159265f;

// The field of view of the scenes whose lens never moves: a right angle, from pi written to five
// decimals (1.5707951 in single precision, a hair under pi / 2), as their framing was made with.
inline constexpr float rightAngleLens = 3.14159f / 2.0f;

// The view without its translation, for what sits at infinity and stays centred on the eye.
inline math::Matrix4 withoutTranslation(math::Matrix4 m)
{
    m(3, 0) = 0.0f;
    m(3, 1) = 0.0f;
    m(3, 2) = 0.0f;
    return m;
}

// Where the pipes are lit from: nearly straight up, swaying a little on two slow beats.
inline math::Vector4 swayingPipeLight(float t)
{
    return math::normalize(math::Vector4{std::sin(t) * 0.125f, 1.0f, std::sin(1.35f * t) * 0.1f, 0.0f});
}

}  // namespace vorna
