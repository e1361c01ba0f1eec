#include "scenes/RockSpiral.h"

#include <cmath>

namespace vorna {

namespace {

constexpr double startRadius = 167.287;
constexpr double radiusStep = 0.211854;  // inwards per point
constexpr double angleStep = 0.15725915;  // clockwise per point, about forty points per turn

// The climb slows as the tower narrows: a quartic through the floors the tower was laid out
// on (about 2 per point at the foot, 0.6 at the top).
double height(double i)
{
    constexpr double a = 1.996100309718653;
    constexpr double b = -6.004660524817498e-4;
    constexpr double c = 1.570710799512949e-7;
    constexpr double d = -7.372511577337461e-10;
    return i * (a + i * (b + i * (c + i * d)));
}

}  // namespace

std::vector<math::Vector3> rockPath()
{
    std::vector<math::Vector3> points(rockPathSize);
    for (int i = 0; i < rockPathSize; ++i) {
        const double radius = startRadius - radiusStep * i;
        const double angle = -angleStep * i;
        points[i] = {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)),
                     static_cast<float>(height(i))};
    }
    return points;
}

}  // namespace vorna
