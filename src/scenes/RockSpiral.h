#pragma once

#include "platform/math/Vector.h"

#include <vector>

namespace vorna {

// The winding rock tower shared by the credits and the finale: points
// spiralling inwards and upwards about the Z axis. Each call returns a fresh
// table because the scenes scale part of it in place.
inline constexpr int rockPathSize = 652;

std::vector<math::Vector3> rockPath();

}  // namespace vorna
