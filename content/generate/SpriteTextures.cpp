// Particle sprites and projected light shapes: soft blobs, cloud puffs, a star, a leaf.

#include <cmath>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;

Bytes smoothParticle() {
    // A plain soft blob, white on black: the file has no alpha, so blending uses its brightness.
    Canvas c(128, 128);
    c.paint([](float u, float v) {
        const float k = softDisc(u - 0.5f, v - 0.5f, 0.5f);
        return Rgba{k, k, k, 1};
    });
    return encodeJpeg(c, 95);
}

// A lit puff of cloud: density from a noisy blob, light from above.
Canvas cloudPuff(std::uint32_t seed, float roundness) {
    const int size = 256;
    Canvas c(size, size);
    const Noise noise(seed);
    c.paint([&](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float billow = noise.fbm(u * 4, v * 4, 5, 0.5f);
        const float r = std::sqrt(dx * dx + dy * dy) * 2 + (1 - roundness) * 0.35f * billow;
        const float body = smoothstep(1.0f, 0.25f, r);
        const float density = clamp01(body * (0.75f + 0.45f * noise.fbm(u * 8 + 3, v * 8, 4, 0.5f)));
        // Lighter on top, a cool shadow underneath.
        const float light = 0.72f + 0.28f * smoothstep(0.85f, 0.15f, v + 0.15f * billow);
        return Rgba{0.9f * light, 0.93f * light, light, density};
    });
    return c;
}

Bytes partiStar() {
    Canvas c(128, 128);
    c.paint([](float u, float v) {
        const float dx = (u - 0.5f) * 2, dy = (v - 0.5f) * 2;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The core is wide enough to survive as a bright dot when a star is drawn only a few
        // pixels across (the sparks of the mushroom scene are).
        const float core = std::exp(-r * r * 14);
        const float glow = 0.5f * std::exp(-r * 4.0f);
        // Four thin diffraction spikes, fading out towards the edge.
        const float spikes =
            0.8f * (std::exp(-std::fabs(dx) * 90) + std::exp(-std::fabs(dy) * 90)) * std::pow(clamp01(1 - r), 2.0f);
        const float k = clamp01(core + glow + spikes) * smoothstep(1.0f, 0.85f, r);
        return Rgba{k * 0.85f + 0.15f * core, k * 0.92f + 0.08f * core, k, k};
    });
    return encodePng(c, 4);
}

Bytes spotlight() {
    // A round pool of light with a soft rim and a faint inner ring, black beyond it so the
    // projection ends cleanly.
    Canvas c(256, 256);
    c.paint([](float u, float v) {
        const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
        const float pool = smoothstep(0.92f, 0.6f, r) * (0.8f + 0.2f * smoothstep(0.6f, 0.0f, r));
        const float rim = 0.15f * std::exp(-std::pow((r - 0.7f) / 0.05f, 2.0f));
        const float k = clamp01(pool + rim);
        return Rgba{k, k * 0.97f, k * 0.9f, 1};
    });
    return encodePng(c, 3);
}

Bytes leaf() {
    // A single leaf on transparency: pointed oval, a midrib and side veins, a short stem. The
    // leaf fills only the middle of its sprite: the finale's leaves are sprites hundreds of units
    // wide, and a leaf that filled them would wall off the camera when it drifts close.
    Canvas c(128, 128, {0, 0, 0, 0});
    const Noise noise(61);
    c.paint([&](float su, float sv) {
        const float u = (su - 0.5f) * 1.8f + 0.5f, v = (sv - 0.5f) * 1.8f + 0.5f;
        // Leaf axis from the stem (bottom left) to the tip (top right).
        const float ax = (u - 0.5f) * 0.7071f - (v - 0.5f) * 0.7071f;  // along the leaf
        const float ay = (u - 0.5f) * 0.7071f + (v - 0.5f) * 0.7071f;  // across
        const float t = ax / 0.42f;                                    // -1 stem .. 1 tip
        const float halfWidth = 0.2f * std::pow(std::fmax(0.0f, 1 - t * t), 0.8f) * (1 - 0.25f * t);
        const float edge = halfWidth - std::fabs(ay) + 0.004f * noise.at(u * 40, v * 40);
        const float inside = smoothstep(-0.006f, 0.006f, edge) * (std::fabs(t) < 1 ? 1.0f : 0.0f);
        const float stem = (t < -0.9f && t > -1.25f) ? smoothstep(0.012f, 0.004f, std::fabs(ay)) : 0.0f;
        const float alpha = clamp01(inside + stem);
        const float midrib = smoothstep(0.012f, 0.0f, std::fabs(ay));
        const float veins = std::pow(std::fabs(std::sin((ax - std::fabs(ay) * 1.3f) * 60)), 12.0f) *
                            smoothstep(0.0f, 0.5f, edge / 0.05f);
        const float mottle = 0.85f + 0.15f * noise.fbm(u * 6, v * 6, 4);
        const Rgba base = mix(hex(0xD9A441), hex(0xB8532A), clamp01(0.5f + 0.5f * t + 0.3f * noise.at(u * 5, v * 5)));
        Rgba p = base * mottle;
        p = mix(p, hex(0xF2D48A), 0.5f * (midrib + 0.5f * veins));
        p.a = alpha;
        return p;
    });
    return encodePng(c, 4);
}

Bytes pale() {
    // A huge pale glow: a broad luminous haze with a brighter heart and soft streaks. The
    // finale adds it at less than half strength, so the haze keeps most of its brightness far
    // out from the heart to read as a glow rather than a dim smudge.
    Canvas c(256, 256);
    const Noise noise(71);
    c.paint([&](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy) * 2;
        const float angle = std::atan2(dy, dx);
        const float streaks = 0.8f + 0.2f * noise.fbm(std::cos(angle) * 2 + 5, std::sin(angle) * 2 + 5, r * 3, 4);
        const float haze = 0.7f * smoothstep(1.0f, 0.15f, r) + 0.3f * std::exp(-r * r * 12.0f);
        const float k = clamp01(haze * streaks * 1.1f);
        return Rgba{1.0f, 0.97f, 0.92f, k};
    });
    return encodePng(c, 4);
}

}  // namespace

void addSpriteTextures(AssetList& list) {
    list.push_back({"transparency.png", [] { return encodePng(cloudPuff(81, 0.35f), 4); }});
    list.push_back({"smoothparticle.jpg", smoothParticle});
    list.push_back({"spotlight.png", spotlight});
    list.push_back({"partistar.png", partiStar});
    list.push_back({"cloudcircle.png", [] { return encodePng(cloudPuff(83, 0.8f), 4); }});
    list.push_back({"lehti2.png", leaf});
    list.push_back({"paleee.png", pale});
}

}  // namespace vorna::content
