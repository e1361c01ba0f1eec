/*
 * Computes the greetings' random layout and its motion rules as plain numbers, without touching
 * the device. The three layout functions take their values from the caller's generator, so the
 * order in which they are called is part of the result. The remaining functions turn scene time,
 * or a step in beats, into pipe visibility, star positions and logo phases; driftStars alone
 * changes data in place.
 */
#include "scenes/GreetingsLayout.h"

namespace vorna::greetings {

namespace {

// The camera drops from high above towards the water, levels out over it, then
// climbs back while tilting up towards the sky.
// clang-format off
constexpr CameraKey keys[] = {
    {CameraPath::Position, 0, {10, 750, 2500}, {0, 0, 0}},
    {CameraPath::Position, 30, {10, 750, 50}, {0, -50, 0}},
    {CameraPath::Position, 56, {10, 580, 50}, {0, -50, 100}},
    {CameraPath::Position, 100, {10, 250, 850}, {0, 0, 0}},
    {CameraPath::Rotation, 0, {0, 0, 0}, {15, 0, 0}},
    {CameraPath::Rotation, 40, {90, 0, 0}, {10, 0, 0}},
    {CameraPath::Rotation, 62, {110, 0, 0}, {20, 5, 3}},
    {CameraPath::Rotation, 72, {160, 10, 0}, {35, 0, 0}},
};
// clang-format on


}  // namespace

std::span<const CameraKey> cameraKeys() { return keys; }

// The coordinates are drawn in separate statements because the order in which function arguments
// are evaluated is not fixed. Higher pipes lie deeper: a draw of 0 puts pipe 0 at z = -600 and
// pipe 7 at -(7 * 350 + 600) = -3050.
void layPipePath(SplinePath& path, int pipe, RandomGenerator& random)
{
    path.addPoint(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 100; ++i) {
        const float x = signedDraw(random) * 2500.0f;
        const float y = signedDraw(random) * 2500.0f;
        const float z = -(signedDraw(random) * 400.0f + static_cast<float>(pipe) * 350.0f + 600.0f);
        path.addPoint(static_cast<float>(i) * 0.01f, x, y, z);
    }
    path.finalize();
}

void scatterStars(std::vector<float>& centres, std::vector<float>& speeds, RandomGenerator& random)
{
    // Filling with 1 sets the fourth float of each star, which the loop leaves alone.
    centres.assign(std::size_t{starCount} * 4, 1.0f);
    speeds.resize(starCount);
    for (std::size_t i = 0; i < starCount; ++i) {
        centres[i * 4] = signedDraw(random) * 1500.0f;
        centres[i * 4 + 1] = signedDraw(random) * 1500.0f;
        centres[i * 4 + 2] = -1500.0f * signedDraw(random);
        // A draw of 0.5 gives -(0.5 * 40 + 10) = -30 per beat; the added 10 keeps every star
        // moving.
        speeds[i] = -(unitDraw(random) * 40.0f + 10.0f);
    }
}

void scatterClouds(std::vector<float>& centres, RandomGenerator& random)
{
    centres.assign(std::size_t{cloudCount} * 4, 1.0f);
    for (std::size_t i = 0; i < cloudCount; ++i) {
        centres[i * 4] = signedDraw(random) * 4500.0f;
        centres[i * 4 + 1] = signedDraw(random) * 4500.0f;
        centres[i * 4 + 2] = -(unitDraw(random) * 1500.0f + 350.0f);
    }
}

// The factor is 1 / 92, the length of the reveal in beats: at beat 48 it gives 46 / 92 = 0.5.
float pipeReveal(float t) { return clampValue((t - 2.0f) * 0.010869565f, 0.0f, 1.0f); }

// centres must hold four floats for each speed. A star at -3990 with speed -30 moves to -4005 in
// half a beat and re-enters at -5, keeping its overshoot.
void driftStars(std::vector<float>& centres, const std::vector<float>& speeds, float deltaBeats)
{
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        float& z = centres[i * 4 + 2];
        z += deltaBeats * speeds[i];
        if (z < starCeiling) {
            z += starWrap;
        }
    }
}

// Logo 2 starts at beat 32 + 8 = 40, so beat 44 gives 0.5. The end is exclusive: at beat 48 it is
// gone just as logo 4 begins.
std::optional<float> logoPhase(int logo, float t)
{
    const float f = (t - 32.0f - 4.0f * static_cast<float>(logo)) / 8.0f;
    if (f < 0.0f || f >= 1.0f) {
        return std::nullopt;
    }
    return f;
}

}  // namespace vorna::greetings
