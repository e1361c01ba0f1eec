// Skies: the moonlit panorama and its drifting haze, the cloud layer, star fields and the tube
// scene's swirling second sky layer.

#include <cmath>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "Shapes.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;

// Where the moon hangs in the panorama; the manta scene's slow pan keeps this part on screen.
constexpr float moonU = 0.52f, moonV = 0.30f;

// Horizontal distance that wraps around, so the glow is seamless where the panorama repeats.
float wrappedDx(float u, float centre) {
    float dx = u - centre;
    dx -= std::round(dx);
    return dx;
}

Bytes moonsky() {
    const int w = 2048, h = 512;
    Canvas c(w, h);
    const Noise haze(11);
    const Ramp sky{{0.0f, hex(0x02040E)},
                   {0.35f, hex(0x0A1838)},
                   {0.7f, hex(0x17325F)},
                   {0.88f, hex(0x26487A)},
                   {1.0f, hex(0x30527E)}};
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    c.paint([&](float u, float v) {
        Rgba colour = sky(v);
        const float dx = wrappedDx(u, moonU) * aspect, dy = v - moonV;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Broad cold glow around the moon, then a faint 22-degree-style ring.
        const float glow = 0.55f * std::exp(-r * 4.5f) + 0.35f * std::exp(-r * 14.0f);
        const float ring = 0.05f * std::exp(-std::pow((r - 0.42f) / 0.03f, 2.0f));
        colour = colour + Rgba{0.55f, 0.68f, 0.95f, 0} * (glow + ring);
        // Long drifting haze bands, brighter where the moon lights them.
        const int period = 8;
        const float band = haze.fbm(u * static_cast<float>(period), v * 3.0f, 5, 0.55f, period);
        const float density = smoothstep(-0.1f, 0.8f, band) * smoothstep(0.05f, 0.55f, v);
        const float lit = 0.18f + 0.9f * std::exp(-r * 3.0f);
        colour = mix(colour, Rgba{0.45f, 0.55f, 0.78f, 1} * lit + colour * 0.6f, density * 0.7f);
        colour.a = 1;
        return colour;
    });
    scatterStars(c, 12, 2600, 0.8f, 0.5f, [&](float u, float v) {
        const float dx = wrappedDx(u, moonU) * aspect, dy = v - moonV;
        // Stars fade towards the bright horizon and drown in the moon's glow.
        return (1 - smoothstep(0.35f, 0.85f, v)) * smoothstep(0.12f, 0.35f, std::sqrt(dx * dx + dy * dy));
    });
    // The moon itself: a crisp disc with soft limb darkening and faint maria.
    const Noise maria(13);
    const float radiusPx = 22;
    const float mx = moonU * static_cast<float>(w), my = moonV * static_cast<float>(h);
    for (int y = static_cast<int>(my - radiusPx - 3); y <= static_cast<int>(my + radiusPx + 3); ++y) {
        for (int x = static_cast<int>(mx - radiusPx - 3); x <= static_cast<int>(mx + radiusPx + 3); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - mx) / radiusPx;
            const float dy = (static_cast<float>(y) + 0.5f - my) / radiusPx;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float cover = clamp01((1 - r) * radiusPx + 0.5f);
            if (cover <= 0) continue;
            const float limb = 0.82f + 0.18f * std::sqrt(std::fmax(0.0f, 1 - r * r));
            const float spots = 0.9f - 0.16f * smoothstep(0.0f, 0.6f, maria.fbm(dx * 2.2f + 5, dy * 2.2f + 5, 4));
            const Rgba disc = Rgba{0.98f, 0.97f, 0.92f, 1} * (limb * spots);
            c.at(x, y) = mix(c.at(x, y), disc, cover);
        }
    }
    return encodePng(c, 3);
}

Bytes moonshine() {
    // Wisps of moonlit haze, tiling sideways; rgb carries the light (black where clear) and
    // alpha the density, so the layer works added or blended.
    const int w = 1024, h = 512;
    Canvas c(w, h);
    const Noise noise(21), warper(22);
    c.paint([&](float u, float v) {
        const int period = 4;
        const float warp = warper.fbm(u * static_cast<float>(period), v * 2.0f, 3, 0.5f, period);
        const float wisps = noise.fbm(u * static_cast<float>(period * 2), v * 5.0f + warp * 0.5f, 6, 0.5f, period * 2);
        const float d = smoothstep(-0.3f, 0.55f, wisps) * (0.35f + 0.65f * smoothstep(0.0f, 0.5f, v)) *
                        (1 - 0.6f * smoothstep(0.75f, 1.0f, v));
        const float dx = wrappedDx(u, 0.5f) * 2, dy = v - 0.35f;
        const float lit = 0.6f + 0.5f * std::exp(-std::sqrt(dx * dx + dy * dy) * 3);
        return Rgba{0.62f * d * lit, 0.72f * d * lit, 0.95f * d * lit, d};
    });
    return encodePng(c, 4);
}

Bytes clouds9() {
    // Tiling cumulus-like cloud cover; grey levels are density so it doubles as a noise texture.
    const int size = 512;
    Canvas c(size, size);
    const Noise noise(31), warper(32);
    c.paint([&](float u, float v) {
        const int period = 4;
        const float wx = warper.fbm(u * 4, v * 4, 3, 0.5f, period);
        const float wy = warper.fbm(u * 4 + 0.5f, v * 4 + 2.5f, 3, 0.5f, period);
        const float n = noise.fbm(u * 4 + wx * 0.3f, v * 4 + wy * 0.3f, 7, 0.5f, period);
        const float d = smoothstep(-0.4f, 0.35f, n);
        const float shade = 0.6f + 0.4f * smoothstep(-0.3f, 0.7f, n);
        return Rgba{d * shade, d * shade * 1.01f, d * shade * 1.05f, d};
    });
    return encodePng(c, 4);
}

Bytes starField(std::uint32_t seed, int w, int h, int count, Rgba base, float band) {
    Canvas c(w, h, base);
    const Noise noise(seed);
    if (band > 0) {
        // A faint milky band across the field, broken up by dust lanes.
        c.filter([&](Rgba p, float u, float v) {
            const float centre = 0.5f + 0.12f * std::sin(2 * pi * u);
            const float across = std::exp(-std::pow((v - centre) / 0.16f, 2.0f));
            const float dust = smoothstep(-0.3f, 0.6f, noise.fbm(u * 8, v * 8, 6, 0.55f, 8));
            const float k = band * across * dust;
            return p + Rgba{0.22f, 0.26f, 0.42f, 0} * k;
        });
    }
    scatterStars(c, seed + 1, count, 1.0f, 0.7f, [&](float u, float v) {
        if (band <= 0) return 1.0f;
        const float centre = 0.5f + 0.12f * std::sin(2 * pi * u);
        return 0.45f + 0.55f * std::exp(-std::pow((v - centre) / 0.22f, 2.0f));
    });
    return encodeJpeg(c, 92);
}

Bytes roipsu5() {
    // The tube sky's second layer: slow swirls of violet and teal light, tiling both ways so
    // the animated sky can scroll it endlessly.
    const int size = 512;
    Canvas c(size, size);
    const Noise noise(51);
    const Ramp palette{{0.0f, hex(0x000000)},
                       {0.35f, hex(0x1A0B3A)},
                       {0.6f, hex(0x4B2A8C)},
                       {0.8f, hex(0x2E8FB0)},
                       {1.0f, hex(0xCFF3FF)}};
    c.paint([&](float u, float v) {
        const float wx = noise.fbm(u * 3, v * 3, 4, 0.5f, 3);
        const float wy = noise.fbm(u * 3 + 7.3f, v * 3 + 1.7f, 4, 0.5f, 3);
        const float n = noise.fbm(u * 3 + wx * 1.5f, v * 3 + wy * 1.5f, 6, 0.55f, 3);
        const float streak = std::pow(clamp01(1 - std::fabs(n) * 2.2f), 3.0f);
        Rgba p = palette(clamp01(0.45f + 0.7f * n) * 0.75f + 0.3f * streak);
        p.a = 1;
        return p;
    });
    return encodePng(c, 3);
}

}  // namespace

void addSkyTextures(AssetList& list) {
    list.push_back({"moonsky.png", moonsky});
    list.push_back({"moonshine.png", moonshine});
    list.push_back({"clouds9.png", clouds9});
    list.push_back({"bluestars.jpg", [] { return starField(41, 1024, 1024, 5200, hex(0x01030C), 1.0f); }});
    list.push_back({"stars-1.jpg", [] { return starField(45, 1024, 512, 3200, hex(0x020208), 0.0f); }});
    list.push_back({"roipsu5.png", roipsu5});
}

}  // namespace vorna::content
