// Colour ramps. Every ramp runs left to right (texture u = 0 .. 1) and is constant down the
// picture, so effects look them up with (t, any v); gradientrandom is an exception (each row
// is its own random ramp), and so is the finale's sky, which runs down the picture.

#include <cmath>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"

namespace vorna::content {
namespace {

Bytes ramp(const Ramp& colours, int width = 256, int height = 16) {
    Canvas c(width, height);
    c.paint([&](float u, float) { return colours(u); });
    return encodePng(c, 3);
}

Bytes gradientRandom() {
    // Smooth random colours along each row, changing gradually from row to row: a lookup for
    // flicker and grain that never repeats visibly.
    Canvas c(256, 256);
    const Noise r(91), g(92), b(93), detail(94);
    c.paint([&](float u, float v) {
        const auto channel = [&](const Noise& n) {
            return clamp01(0.5f + 0.6f * n.fbm(u * 8, v * 8, 4, 0.5f, 8) + 0.1f * detail.at(u * 64, v * 64, 64));
        };
        const float grey = channel(r);
        return Rgba{grey * 0.8f + 0.2f * channel(g), grey * 0.85f + 0.15f * channel(b), grey * 0.7f + 0.3f * channel(b),
                    1};
    });
    return encodePng(c, 3);
}

// A full-screen veil: rows darken and thicken towards the bottom, brighter water above.
Bytes veil(Rgba top, Rgba bottom, float topAlpha, float bottomAlpha, std::uint32_t seed) {
    Canvas c(256, 256);
    const Noise noise(seed);
    c.paint([&](float u, float v) {
        Rgba p = mix(top, bottom, smoothstep(0.0f, 1.0f, v));
        const float swirl = 0.06f * noise.fbm(u * 3, v * 3, 4, 0.5f, 3);
        p = p + Rgba{swirl, swirl, swirl, 0};
        const float edge = std::pow(std::fabs(u - 0.5f) * 2, 3.0f) * 0.25f;
        p.a = clamp01(topAlpha + (bottomAlpha - topAlpha) * v + edge);
        return p;
    });
    return encodePng(c, 4);
}

Bytes lightRays() {
    // Shafts of light from the surface above, fanning out and fading with depth.
    Canvas c(512, 256);
    const Noise noise(95);
    c.paint([&](float u, float v) {
        const float fan = (u - 0.5f) / (0.4f + v);  // rays diverge downward from a point above
        const float rays = std::pow(clamp01(0.5f + 0.5f * noise.fbm(fan * 10 + 20, 0.5f, 4)), 3.0f);
        const float fade = std::pow(1 - v, 1.6f);
        const float surface = 0.35f * std::exp(-v * 18);
        const float k = clamp01(rays * fade * 1.6f + surface);
        return Rgba{0.55f * k, 0.85f * k, 0.95f * k, 1};
    });
    return encodePng(c, 3);
}

}  // namespace

void addGradientTextures(AssetList& list) {
    list.push_back({"gradientrandom.png", gradientRandom});
    // Night landscape of the credits: black ground, blue hills, a pale glow at the horizon.
    list.push_back({"gradient4.png", [] {
                        return ramp({{0.0f, hex(0x000000)},
                                     {0.25f, hex(0x07101F)},
                                     {0.5f, hex(0x15305A)},
                                     {0.75f, hex(0x3F6C9E)},
                                     {0.9f, hex(0x9DB8D6)},
                                     {1.0f, hex(0xE6EEF5)}});
                    }});
    // Greetings dusk: deep blue overhead to a violet and amber horizon.
    list.push_back({"gradient101.png", [] {
                        return ramp({{0.0f, hex(0x020514)},
                                     {0.4f, hex(0x10205A)},
                                     {0.65f, hex(0x4A2F7A)},
                                     {0.85f, hex(0xC0607A)},
                                     {1.0f, hex(0xFFB070)}});
                    }});
    // The tube's sky: indigo through violet to a pale orchid and back, so that scrolling it
    // round and round never shows a seam.
    list.push_back({"tunnegradi.png", [] {
                        return ramp({{0.0f, hex(0x0F0D31)},
                                     {0.25f, hex(0x2A1466)},
                                     {0.45f, hex(0x5A2A9E)},
                                     {0.55f, hex(0x9A62D0)},
                                     {0.7f, hex(0x4A2088)},
                                     {1.0f, hex(0x0F0D31)}});
                    }});
    list.push_back({"gradient11.png", [] { return veil(hex(0x3A8FA0), hex(0x03141E), 0.15f, 0.7f, 96); }});
    list.push_back({"valo.png", lightRays});
    list.push_back({"gradient16.png", [] { return veil(hex(0x4050B0), hex(0x080620), 0.1f, 0.65f, 97); }});
    // Autumn leaves: green-gold to red and brown.
    // Dimmed for dusk: the leaves catch only the last of the light.
    list.push_back({"gradient17.png", [] {
                        return ramp({{0.0f, hex(0x5A5424)},
                                     {0.3f, hex(0x7A5A20)},
                                     {0.6f, hex(0x763414)},
                                     {0.85f, hex(0x56180E)},
                                     {1.0f, hex(0x2E160C)}});
                    }});
    // The finale's dusk sky, read down the picture: deep blue at the top (v = 0, the zenith)
    // to the last amber glow at the bottom (v = 1, the horizon).
    list.push_back({"gradient19.png", [] {
                        const Ramp dusk{{0.0f, hex(0x081438)},
                                        {0.45f, hex(0x18306E)},
                                        {0.75f, hex(0x4A4A90)},
                                        {0.9f, hex(0xB0688A)},
                                        {1.0f, hex(0xFFA060)}};
                        Canvas c(16, 256);
                        c.paint([&](float, float v) { return dusk(v); });
                        return encodePng(c, 3);
                    }});
}

}  // namespace vorna::content
