// Lettering on transparency: the group logo of the manta scene and the seven greeting logos
// (the word for greetings in seven languages).
// All text comes from the project's stroke font, rendered from exact distances to the
// strokes, so edges stay crisp at any size.

#include <algorithm>
#include <cmath>
#include <string>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "Shapes.h"

namespace vorna::content {
namespace {

struct LogoStyle {
    std::string text;
    Rgba fill;
    Rgba glow;
    float strokeWidth;  // fraction of the cap height
    float slant;
    bool outlined;  // hollow letters: only the rim of the stroke
    bool boxed;     // a frame around the name
};

// Renders `strokes` (in pixels) as ink with a soft glow; returns the canvas.
void inkStrokes(Canvas& c, const std::vector<Polyline>& strokes, float halfWidth, const LogoStyle& style) {
    c.filter([&](Rgba current, float u, float v) {
        const float x = u * static_cast<float>(c.width()), y = v * static_cast<float>(c.height());
        const float d = strokeDistance(strokes, x, y);
        float ink = clamp01(halfWidth - d + 0.5f);
        if (style.outlined) ink *= clamp01(d - halfWidth * 0.45f + 0.5f);
        const float glow = 0.55f * std::exp(-std::fmax(0.0f, d - halfWidth) / (halfWidth * 1.6f));
        const Rgba halo{style.glow.r, style.glow.g, style.glow.b, glow};
        return over(over(current, halo), Rgba{style.fill.r, style.fill.g, style.fill.b, ink});
    });
}

Bytes groupLogo() {
    // The wordmark is laid out 20 % narrower than drawn on screen: the overlay stretches the
    // picture to about a five-to-one strip.
    const int w = 1024, h = 256;
    Canvas c(w, h, {0, 0, 0, 0});
    const TextLayout text = layoutText("VORNA", 1.0f, 2.2f);
    const float scale = 160;  // pixels per cap height
    const float squeeze = 0.8f;
    const float left = (static_cast<float>(w) - text.width * scale * squeeze) / 2, baseline = 190;
    std::vector<Polyline> strokes = placeText(text, 0, baseline, scale);
    for (auto& line : strokes) {
        for (auto& p : line) p.x = left + p.x * squeeze;
    }
    // A hairline under the name, broken in the middle by a small full moon.
    const float lineY = baseline + 30, mid = static_cast<float>(w) / 2;
    strokes.push_back({{left, lineY}, {mid - 26, lineY}});
    strokes.push_back({{mid + 26, lineY}, {left + text.width * scale * squeeze, lineY}});
    const LogoStyle style{"", hex(0xF4F7FF), hex(0x8FB4FF), 0, 0, false, false};
    inkStrokes(c, {strokes.begin(), strokes.end() - 2}, 11, style);
    inkStrokes(c, {strokes.end() - 2, strokes.end()}, 1.6f, style);
    c.filter([&](Rgba current, float u, float v) {
        const float dx = u * static_cast<float>(w) - mid, dy = v * static_cast<float>(h) - lineY;
        const float r = std::sqrt(dx * dx + dy * dy);
        const Rgba moon{0.97f, 0.96f, 0.9f, clamp01(11 - r + 0.5f)};
        const Rgba glow{0.6f, 0.75f, 1.0f, 0.5f * std::exp(-std::fmax(0.0f, r - 11) / 8)};
        return over(over(current, glow), moon);
    });
    return encodePng(c, 4);
}

Bytes greetingLogo(const LogoStyle& style, std::uint32_t seed) {
    const int w = 512, h = 256;
    Canvas c(w, h, {0, 0, 0, 0});
    const TextLayout text = layoutText(style.text, 1.0f, 1.8f, style.slant);
    const float margin = 40;
    const float scale = std::min((static_cast<float>(w) - 2 * margin) / text.width, 110.0f);
    const float left = (static_cast<float>(w) - text.width * scale) / 2;
    const float baseline = (static_cast<float>(h) + scale) / 2;
    std::vector<Polyline> strokes = placeText(text, left, baseline, scale);
    if (style.boxed) {
        const float x0 = left - 22, x1 = left + text.width * scale + 22;
        const float y0 = baseline - scale - 22, y1 = baseline + 22;
        strokes.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    }
    // A faint dusting of sparkle behind the name keeps each logo from looking flat.
    const Noise noise(seed);
    c.paint([&](float u, float v) {
        const float n = noise.fbm(u * 6, v * 3, 4);
        const float k = 0.12f * smoothstep(0.3f, 0.8f, n) * smoothstep(0.5f, 0.2f, std::fabs(v - 0.5f)) *
                        smoothstep(0.5f, 0.3f, std::fabs(u - 0.5f));
        return Rgba{style.glow.r, style.glow.g, style.glow.b, k};
    });
    inkStrokes(c, strokes, std::max(2.0f, style.strokeWidth * scale * 0.5f), style);
    return encodePng(c, 4);
}

// "Greetings" in seven languages, one glowing word per panel.
const LogoStyle greetings[] = {
    {"GREETINGS", hex(0xFFFFFF), hex(0x80C0FF), 0.16f, 0.0f, false, false},
    {"TERVEHDYKSET", hex(0xC8FFE8), hex(0x40FF90), 0.12f, 0.2f, false, false},
    {"SALUDOS", hex(0xFFE8B0), hex(0xFF9040), 0.18f, 0.0f, false, false},
    {"GROETEN", hex(0xE8F4FF), hex(0x9FD0FF), 0.15f, 0.0f, false, true},
    {"SALUTI", hex(0xFFD0F0), hex(0xC050FF), 0.16f, 0.25f, false, false},
    {"HILSEN", hex(0xD0FFFF), hex(0x30B0E0), 0.18f, 0.0f, true, false},
    {"POZDRAVY", hex(0xFFFFFF), hex(0xFFD080), 0.16f, 0.15f, false, false},
};

}  // namespace

void addLogoTextures(AssetList& list) {
    list.push_back({"mobi3.png", groupLogo});
    // The greetings scene shows these in this order; the file names are ours to choose.
    for (int i = 0; i < 7; ++i) {
        list.push_back({"greets" + std::to_string(i + 1) + ".png",
                        [i] { return greetingLogo(greetings[i], 200u + static_cast<std::uint32_t>(i)); }});
    }
}

}  // namespace vorna::content
