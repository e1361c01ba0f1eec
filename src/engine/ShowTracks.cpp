#include "engine/ShowTracks.h"

#include <initializer_list>

namespace vorna {

namespace {

struct Level {
    float time;
    float multiplier;
    float flash;
};

void addFlat(KeyTrack& track, float time, float x, float y)
{
    track.addKey(time, x, y, 0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

KeyTrack makeAmplitudeTrack()
{
    KeyTrack track;
    // The opening fade-in eases out of the first key: the only key with a tangent.
    track.addKey(0.0f, 1.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f);

    constexpr Level opening[] = {
        {20.0f, 1, 0},   {39.0f, 1, 0},  {40.0f, 0, 0},   {41.0f, 1, 0},  {114.6f, 1, 0}, {116.0f, 1, 1},
        {118.25f, 1, 0}, {178.5f, 1, 0}, {180.0f, 1, 1},  {181.5f, 1, 0}, {192.0f, 1, 0}, {202.0f, 1, 0},
        {204.0f, 1, 1},  {206.0f, 1, 0}, {274.5f, 1, 0},  {276.0f, 1, 1}, {278.0f, 1, 0},
    };
    for (const Level& k : opening) {
        addFlat(track, k.time, k.multiplier, k.flash);
    }
    // The accent run of the cave section: a full flash that fades within half a beat.
    for (float accent : {288.0f, 291.0f, 294.0f, 297.0f, 300.0f, 304.0f, 315.0f, 316.0f}) {
        addFlat(track, accent, 1, 0);
        addFlat(track, accent, 1, 1);
        addFlat(track, accent + 0.5f, 1, 0);
    }
    constexpr Level canyon[] = {{318.5f, 1, 0}, {320.0f, 1, 1}, {322.0f, 1, 0}};
    for (const Level& k : canyon) {
        addFlat(track, k.time, k.multiplier, k.flash);
    }
    // The stutter before the halo scene: faint flashes held until the next one.
    for (float stutter : {367.33f, 368.0f, 368.66f, 369.33f, 370.0f, 370.66f}) {
        addFlat(track, stutter, 1, 0);
        addFlat(track, stutter, 1, 0.05f);
    }
    constexpr Level closing[] = {
        {371.33f, 1, 0}, {375.0f, 1, 0}, {376.0f, 1, 1},    {377.0f, 1, 0}, {406.0f, 1, 0}, {408.0f, 0, 0},
        {408.0f, 1, 0},  {409.0f, 1, 0}, {430.5f, 1, 0},    {432.0f, 1, 0.15f}, {433.5f, 1, 0}, {468.0f, 1, 0},
        {472.0f, 1, 0.23f}, {476.0f, 1, 0}, {490.5f, 1, 0}, {492.0f, 1, 0.15f}, {493.5f, 1, 0}, {518.0f, 1, 0},
        {526.0f, 0, 0},  {527.0f, 0.4f, 0}, {529.0f, 0, 0},
    };
    for (const Level& k : closing) {
        addFlat(track, k.time, k.multiplier, k.flash);
    }
    // Used as keyed: the flat keys already hold the wanted in-controls.
    return track;
}

KeyTrack makeNoiseAmplitudeTrack()
{
    KeyTrack track;
    constexpr float keys[][2] = {
        {0, 1},   {116, 1}, {116, 0.5f}, {180, 0.5f}, {180, 0.3f}, {204, 0.3f}, {204, 1},
        {316, 1}, {316, 1}, {404, 1},    {404, 1},    {412, 1},    {600, 1},
    };
    for (const auto& key : keys) {
        addFlat(track, key[0], key[1], 0.0f);
    }
    track.finalize();
    return track;
}

KeyTrack makeTimeOffsetTrack()
{
    KeyTrack track;
    addFlat(track, 0.0f, 0.0f, 0.0f);
    addFlat(track, 500.0f, 0.0f, 0.0f);
    track.finalize();
    return track;
}

}  // namespace vorna
