// Animated underwater caustics, 64 frames that loop: every bright cell edge comes from
// feature points circling whole turns over the loop, and the pattern tiles in both directions.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;
constexpr int frames = 64;
constexpr int cells = 6;  // feature cells across the tile

// Distance gap between the nearest and second-nearest feature point: small on cell edges.
float edgeGap(const Noise& jitter, float x, float y, float phase, int layer) {
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float f1 = 1e9f, f2 = 1e9f;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i, gy = cy + j;
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            const float r = 0.15f + 0.2f * jitter.hash(wx, wy, layer * 3);
            const float start = 2 * pi * jitter.hash(wx, wy, layer * 3 + 1);
            const float turns = jitter.hash(wx, wy, layer * 3 + 2) < 0.5f ? 1.0f : -1.0f;
            const float a = start + turns * phase;
            const float px = static_cast<float>(gx) + 0.5f + r * std::cos(a);
            const float py = static_cast<float>(gy) + 0.5f + r * std::sin(a);
            const float d = std::hypot(x - px, y - py);
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    }
    return f2 - f1;
}

Bytes causticFrame(int frame) {
    const int size = 256;
    Canvas c(size, size);
    const Noise jitter(601);
    const float phase = 2 * pi * static_cast<float>(frame) / frames;
    c.paint([&](float u, float v) {
        const float a = edgeGap(jitter, u * cells, v * cells, phase, 0);
        const float b = edgeGap(jitter, u * cells + 0.37f, v * cells + 0.61f, -phase, 1);
        const float k = 0.85f * std::exp(-a * 9) + 0.55f * std::exp(-b * 11);
        const float light = clamp01(0.08f + k * k * 1.1f);
        return Rgba{light * 0.75f, light * 0.95f, light, 1};
    });
    return encodeJpeg(c, 88);
}

}  // namespace

void addCausticTextures(AssetList& list) {
    for (int n = 1; n <= frames; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "01_%.3d.jpg", n);
        list.push_back({name, [n] { return causticFrame(n - 1); }});
    }
}

}  // namespace vorna::content
