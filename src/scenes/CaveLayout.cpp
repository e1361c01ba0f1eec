/*
 * Supplies the cave's camera keys, dust, pipe paths and poses as plain values for a caller to
 * draw. The functions keep no state between calls. Those that scatter or lay things out draw from
 * the caller's generator, so the order of calls and the number of draws decide the layout; those
 * that take a time compute their result from it directly, so any moment can be asked for in any
 * order.
 */
#include "scenes/CaveLayout.h"

#include "scenes/SceneMaths.h"

#include <cmath>

namespace vorna::cave {

namespace {

// Five shots: round the statue, a climb past it, a sweep along the wall, a long glide above
// the water and a last look back.
// clang-format off
constexpr CameraKey keys[] = {
    {CameraPath::Position, 0, {-25, 12, 7}, {10, -25, -10}},
    {CameraPath::Position, 12, {20, -12, 20}, {-10, 25, 10}},
    {CameraPath::Position, 12, {40, 2, 10}, {-2, -2, 0}},
    {CameraPath::Position, 15, {35, 0, 10}, {-2, -2, 0}},
    {CameraPath::Position, 15, {35, 5, 35}, {-5, 0, -2}},
    {CameraPath::Position, 18, {25, 5, 30}, {-5, 0, -2}},
    {CameraPath::Position, 24, {15, 7, 5}, {5, -5, -1}},
    {CameraPath::Position, 28, {15, -4, 5}, {10, -10, -10}},
    {CameraPath::Position, 28, {21, -22, 45}, {0, 0, -8}},
    {CameraPath::Position, 39, {19, -20, 36}, {0, 0, -3}},
    {CameraPath::Position, 39, {20, -4, 17}, {0, 0, 0}},
    {CameraPath::Position, 40, {20, -4, 18}, {0, 0, 0}},
    {CameraPath::Position, 40, {10, 2, 25}, {2, 0, 2}},
    {CameraPath::Position, 42, {14, 0, 29}, {-3, 0, -2}},
    {CameraPath::Position, 44, {3, 0, 27}, {-3, 0, 0}},
    {CameraPath::Rotation, 0, {90, 0, 300}, {0, 0, 0}},
    {CameraPath::Rotation, 12, {90, 0, 150}, {0, 0, 0}},
    {CameraPath::Rotation, 12, {95, 0, 90}, {0, 0, 0}},
    {CameraPath::Rotation, 15, {120, 0, 90}, {0, 0, 0}},
    {CameraPath::Rotation, 15, {60, 0, 90}, {0, 0, 0}},
    {CameraPath::Rotation, 18, {70, 0, 90}, {0, 0, 0}},
    {CameraPath::Rotation, 24, {90, 0, 0}, {5, 8, 45}},
    {CameraPath::Rotation, 28, {110, 30, 120}, {0, 0, 0}},
    {CameraPath::Rotation, 28, {20, -20, 100}, {0, 0, 5}},
    {CameraPath::Rotation, 39, {60, 10, 130}, {0, 0, 0}},
    {CameraPath::Rotation, 39, {90, 10, 90}, {0, 0, 0}},
    {CameraPath::Rotation, 40, {90, 0, 90}, {0, 0, 0}},
    {CameraPath::Rotation, 40, {110, 0, 90}, {0, 0, 0}},
    {CameraPath::Rotation, 44, {80, 0, 90}, {0, 0, 0}},
};
// clang-format on


}  // namespace

// The span views a constant table that lasts as long as the program. Two keys of a track at one
// time, such as the positions at 12, close one shot and open the next, so their order in the table
// counts.
std::span<const CameraKey> cameraKeys() { return keys; }

void scatterDust(std::vector<float>& homes, std::vector<float>& velocities, RandomGenerator& random)
{
    // Filling with 1 sets the fourth float of each home; x, y and z are overwritten below.
    homes.assign(std::size_t{dustCount} * 4, 1.0f);
    velocities.assign(std::size_t{dustCount} * 4, 0.0f);
    for (std::size_t i = 0; i < dustCount; ++i) {
        homes[i * 4] = signedDraw(random) * 35.0f;
        homes[i * 4 + 1] = signedDraw(random) * 35.0f;
        homes[i * 4 + 2] = -35.0f * signedDraw(random);
        // The first draw goes to y and the second to x; swapping them would change the scatter.
        // The z velocity stays 0, so dust drifts in x and y alone.
        const float a = signedDraw(random);
        const float b = signedDraw(random);
        velocities[i * 4] = 4.0f * b;
        velocities[i * 4 + 1] = 4.0f * a;
    }
}

void layPipePath(SplinePath& path, math::Vector4& colour, int pipe, RandomGenerator& random)
{
    // Green runs from 100 for a draw of 0 towards 215 for a draw of 1, which shifts the pipe
    // between orange and yellow.
    colour = {254.0f / 255.0f, (unitDraw(random) * 115.0f + 100.0f) / 255.0f, 0.0f, 1.0f};
    const auto c = static_cast<float>(pipe);
    for (int i = 0; i < 100; ++i) {
        const float u = static_cast<float>(i) * 0.01f;
        // Draws that shape nothing still move every later layout; they stay.
        if (i >= 4) {
            signedDraw(random);
            signedDraw(random);
            unitDraw(random);
        }
        // With these, the first four points make six draws each and the other 96 make nine, 888 in
        // all after the one for the colour.
        signedDraw(random);
        signedDraw(random);
        signedDraw(random);
        // The pipe number is a phase in radians that sets pipes apart around a circle of radius
        // 35. Without the random part, pipe 0 starts at (35, 0, 498). Keeping x, y and z in
        // separate statements fixes which draw each one gets.
        const float x = std::cos(3.0f * pi * u + c) * 35.0f + signedDraw(random) * 22.0f;
        const float y = std::sin(3.0f * pi * u + c) * 35.0f + signedDraw(random) * 22.0f;
        const float z = -2.0f * std::cos(14.0f * pi * u) - 10.0f * u + signedDraw(random) * 22.0f + 500.0f;
        path.addPoint(u, x, y, z);
    }
    path.finalize();
}

// Works from the homes each time, so errors do not build up. The velocities must be at least as
// long as the homes; the centres are resized to fit.
void placeDust(const std::vector<float>& homes, const std::vector<float>& velocities, float t,
               std::vector<float>& centres)
{
    centres.resize(homes.size());
    for (std::size_t i = 0; i < homes.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k) {
            centres[i + k] = homes[i + k] + t * velocities[i + k];
        }
        centres[i + 3] = 1.0f;
    }
}

math::Vector4 dustColour(float t)
{
    // Fades in over the first 8 units of time, colour and alpha together: t = 4 gives k = 0.5 and
    // a green of 105.5 / 255. Earlier than 0 it is fully dark, after 8 it holds.
    const float k = clampValue(t / 8.0f, 0.0f, 1.0f);
    return {k * 80.0f / 255.0f, k * 211.0f / 255.0f, k * 129.0f / 255.0f, k};
}

Pose creaturePose(int creature, float t)
{
    // Scaling and turning come before the translation, so a creature spins in place instead of
    // circling the origin. Any number other than 0 gets the second pose, whose added angles are
    // starting phases in radians.
    const math::Matrix4 size = math::scaling(0.02f, 0.02f, 0.02f);
    if (creature == 0) {
        const math::Matrix4 turn = math::rotationY(0.2f * t) * math::rotationZ(0.16f * t);
        return {size * turn * math::translation(-16.5f, -18.3f, -35.0f), turn};
    }
    const math::Matrix4 turn = math::rotationX(0.1f * t + 123.0f) * math::rotationY(0.2f * t + 234.0f);
    return {size * turn * math::rotationZ(0.16f * t + 456.0f) * math::translation(-16.0f, 18.3f, -35.0f), turn};
}

Pose statuePose()
{
    // Half turns about all three axes cancel out, so apart from rounding this matrix scales by 5
    // and moves the statue 10 down the z axis.
    const math::Matrix4 world = math::scaling(5, 5, 5) * math::rotationX(pi) * math::rotationY(pi) *
        math::rotationZ(pi) * math::translation(0, 0, -10);
    return {world, math::rotationX(pi) * math::rotationZ(pi)};
}

}  // namespace vorna::cave
