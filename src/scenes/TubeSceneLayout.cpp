/*
 * Computes the tube scene's geometry and motion from scene time. The time-driven functions keep no
 * state, so they may be called in any order. pipePoints() instead advances the caller's ring state
 * and random generator, so repeating a layout takes the same calls in the same pipe order.
 */
#include "scenes/TubeSceneLayout.h"

#include "scenes/SceneMaths.h"

#include <cmath>

namespace vorna::tube {

namespace {

constexpr float quarterPi = 0.7853982f;
// The camera looks down +z from near the origin the whole time, so the ring stands ahead of it;
// 1300 units behind it, the flashes would never be seen.
constexpr float ringDepth = 1300.0f;
constexpr float ringStep = 0.36959913f;  // a seventeenth of a turn

struct CameraKey {
    int track;
    float time;
    float value[3];
};

// Every key is flat (zero tangent); angles in degrees.
constexpr CameraKey cameraKeys[] = {
    {CameraPath::Position, 0, {-170, 40, -10}},  {CameraPath::Position, 16, {-170, -10, -10}},
    {CameraPath::Position, 24, {160, -170, -70}}, {CameraPath::Position, 30, {100, 70, -130}},
    {CameraPath::Position, 48, {0, 0, 100}},      {CameraPath::Position, 64, {0, 0, 200}},
    {CameraPath::Rotation, 0, {-30, 0, 40}},      {CameraPath::Rotation, 64, {0, 0, -180}},
    {CameraPath::Rotation, 128, {0, 0, -270}},
};

}  // namespace

std::array<math::Vector3, pointsPerPipe> pipePoints(int pipe, RingRun& ring, RandomGenerator& random)
{
    std::array<math::Vector3, pointsPerPipe> points{};
    for (int i = 0; i < pointsPerPipe; ++i) {
        math::Vector3& p = points[static_cast<std::size_t>(i)];
        p.z = static_cast<float>(i) * 200.0f;
        if (i >= 100) {
            // The radius is 80 at point 100, swells to 280 at point 150 and shrinks back towards
            // 80 by the end.
            const float radius = std::cos(static_cast<float>(i - 150) * 0.03141593f) * 200.0f + 80.0f;
            const float turn = static_cast<float>(pipe) * 0.55f + static_cast<float>(i) * 1.8f;
            p.x = signedDraw(random) * 70.0f + std::cos(turn) * radius;
            p.y = signedDraw(random) * 70.0f + std::sin(turn) * radius;
        } else if ((pipe + i) % 10 >= 4) {
            // Out of ten points in a row six are loose and four lie on the ring. A loose point
            // ends the run, so the next ring point draws a fresh angle.
            p.x = signedDraw(random) * 40.0f;
            p.y = signedDraw(random) * 40.0f;
            ring.newAngle = true;
        } else {
            if (ring.newAngle) {
                ring.angle = signedDraw(random) * pi;
                ring.newAngle = false;
            }
            p.x = std::cos(ring.angle) * 260.0f;
            p.y = std::sin(ring.angle) * 260.0f;
        }
    }
    return points;
}

float starDepth(float homeDepth, float speed, float t)
{
    float z = homeDepth - t * speed;
    // Home depth 0 at speed 100 is -8200 at time 82, and three steps lift it to 800. The loop
    // never lowers a depth.
    while (z < -500.0f) {
        z += 3000.0f;
    }
    return z;
}

float barWidth(float t) { return (std::cos((t - 32.0f) * quarterPi) + 1.0f) * 0.5f * 15.0f + 5.0f; }

float barFlash(float t) { return (std::cos((t - 32.0f) * quarterPi) + 1.0f) * 0.5f; }

// Each window spans one full swing of the flash, so the bars come and go while barFlash() is 0.
bool barsShown(float t) { return (t >= 28.0f && t < 36.0f) || (t >= 60.0f && t < 68.0f); }

math::Matrix4 barMatrix(int bar, float t)
{
    const float a = static_cast<float>(bar) * 0.35f + t;
    const float turn = bar % 2 == 0 ? std::sin(a) * 0.08f + 0.1f + 0.125f * t
                                    : -(std::sin(a + 0.5f) * 0.08f + 0.1f + 0.125f * t);
    const float w = barWidth(t);
    // Applied from left to right: stretch along y, move out to the ring, tip the length onto z,
    // turn around the axis, push down the tube. Turning before moving out would only spin the bar
    // in place.
    return math::scaling(w, 8.5f * t + 20.0f, w) * math::translation(300.0f, 0.0f, 0.0f) *
           math::rotationX(pi / 2.0f) * math::rotationZ(static_cast<float>(bar) * ringStep + turn) *
           math::translation(0.0f, 0.0f, ringDepth);
}

bool shakes(float t) { return t >= 58.0f && t < 74.0f; }

// A twelve-beat wave: 0 at beats 58 and 70, 1 at 64, and climbing again when the window closes at
// 74.
float shakeWeight(float t) { return shakes(t) ? (std::cos((t - 64.0f) * 0.5235988f) + 1.0f) * 0.5f : 0.0f; }

void buildCameraPath(CameraPath& camera)
{
    for (const CameraKey& k : cameraKeys) {
        camera.addKey(k.time, k.value[0], k.value[1], k.value[2], 0, 0, 0, k.track, CameraPath::Tangent);
    }
    camera.finalize();
}

void buildFieldOfViewTrack(KeyTrack& track)
{
    track.addKey(0.0f, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.addKey(48.0f, 105.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.addKey(70.0f, 105.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.finalize();
}

}  // namespace vorna::tube
