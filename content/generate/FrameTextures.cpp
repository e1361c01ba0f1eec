// Borders laid over the whole picture: transparent in the middle, drawn at the edges.

#include <algorithm>
#include <cmath>
#include <vector>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "Shapes.h"

namespace vorna::content {
namespace {

// Distance from the nearest picture edge, 0 at the edge and 0.5 in the middle.
float edgeDistance(float u, float v) { return std::min(std::min(u, 1 - u), std::min(v, 1 - v)); }

Bytes vignette() {
    Canvas c(512, 512);
    c.paint([](float u, float v) {
        const float dx = (u - 0.5f) * 2, dy = (v - 0.5f) * 2;
        // A rounded-rectangle falloff: corners darker than the middle of each side.
        const float r = std::pow(std::pow(std::fabs(dx), 4.0f) + std::pow(std::fabs(dy), 4.0f), 0.25f);
        const float a = smoothstep(0.55f, 1.1f, r) * 0.9f + 0.1f * smoothstep(0.2f, 1.0f, r);
        return Rgba{0, 0, 0, a};
    });
    return encodePng(c, 4);
}

Bytes metalFrame() {
    // Brushed metal band with a bevel on both rims, rivets along it, clear in the middle.
    Canvas c(512, 512);
    const Noise noise(301);
    const float band = 0.075f;
    c.paint([&](float u, float v) {
        const float d = edgeDistance(u, v);
        if (d > band + 0.01f) return Rgba{0, 0, 0, 0};
        const bool horizontal = std::min(v, 1 - v) < std::min(u, 1 - u);
        const float along = horizontal ? u : v, across = horizontal ? v : u;
        const float brushed = 0.5f + 0.5f * noise.fbm(along * 3, across * 200, 3);
        const float t = d / band;  // 0 outer rim .. 1 inner rim
        const float bevel = 0.55f + 0.35f * std::cos(t * 3.14159f * 2) * (t < 0.2f || t > 0.8f ? 1.0f : 0.2f);
        float k = (0.45f + 0.25f * brushed) * bevel;
        // Rivets every so often along the middle of the band.
        const float cell = std::fmod(along * 16, 1.0f) - 0.5f;
        const float rivet = softDisc(cell / 16, (t - 0.5f) * band, 0.012f);
        k += 0.5f * rivet;
        const float alpha = smoothstep(band + 0.006f, band, d);
        return Rgba{k * 0.92f, k * 0.95f, k, alpha};
    });
    return encodePng(c, 4);
}

// Twigs: a recursive branching from a start point inward, drawn as strokes in pixels.
void growTwig(std::vector<Polyline>& out, std::vector<float>& widths, Random& random, Point2 start, float angle,
              float length, float width, int depth) {
    Polyline line{start};
    Point2 p = start;
    const int steps = 6;
    for (int i = 0; i < steps; ++i) {
        angle += random.range(-0.25f, 0.25f);
        p = {p.x + std::cos(angle) * length / steps, p.y + std::sin(angle) * length / steps};
        line.push_back(p);
        if (depth > 0 && i >= 1 && random.uniform() < 0.45f) {
            const float side = random.uniform() < 0.5f ? -1.0f : 1.0f;
            growTwig(out, widths, random, p, angle + side * random.range(0.4f, 0.9f), length * 0.55f, width * 0.6f,
                     depth - 1);
        }
    }
    out.push_back(line);
    widths.push_back(width);
}

Bytes brushwood() {
    // Dark twigs reaching in from every edge, a little longer from the bottom. They stay within
    // the outer eighth or so of the picture: a frame around the scene, not a thicket in front of
    // it (the scenes that use it scale it up a little beyond the screen, too).
    const int size = 512;
    Canvas c(size, size, {0, 0, 0, 0});
    Random random(311);
    std::vector<Polyline> twigs;
    std::vector<float> widths;
    const float s = static_cast<float>(size);
    for (int i = 0; i < 48; ++i) {
        // Half the twigs rise from the bottom edge; the rest reach in from the other three.
        const int edge = i % 2 == 0 ? 0 : 1 + (i / 2) % 3;
        const float along = random.uniform() * s;
        Point2 start;
        float angle;
        switch (edge) {
            case 0:
                start = {along, s + 4};
                angle = -1.5708f;
                break;  // from the bottom, up
            case 1:
                start = {-4, along};
                angle = 0;
                break;
            case 2:
                start = {s + 4, along};
                angle = 3.14159f;
                break;
            default:
                start = {along, -4};
                angle = 1.5708f;
                break;
        }
        const float length = s * (edge == 0 ? random.range(0.1f, 0.2f) : random.range(0.06f, 0.14f));
        growTwig(twigs, widths, random, start, angle + random.range(-0.5f, 0.5f), length, random.range(2, 4), 3);
    }
    // Each twig only touches the pixels around it, so ink is laid twig by twig.
    std::vector<float> ink(static_cast<std::size_t>(size) * size, 0.0f);
    for (std::size_t i = 0; i < twigs.size(); ++i) {
        float x0 = s, y0 = s, x1 = 0, y1 = 0;
        for (const auto& p : twigs[i]) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        const float pad = widths[i] + 2;
        for (int y = std::max(0, static_cast<int>(y0 - pad)); y < std::min(size, static_cast<int>(y1 + pad) + 1); ++y) {
            for (int x = std::max(0, static_cast<int>(x0 - pad)); x < std::min(size, static_cast<int>(x1 + pad) + 1);
                 ++x) {
                const float d = strokeDistance({twigs[i]}, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                float& k = ink[static_cast<std::size_t>(y) * size + x];
                k = std::max(k, clamp01(widths[i] * 0.5f - d + 0.5f));
            }
        }
    }
    c.paint([&](float u, float v) {
        const auto x = static_cast<std::size_t>(u * s), y = static_cast<std::size_t>(v * s);
        // A soft darkening along the edges ties the twigs into the frame.
        const float shade = 0.5f * smoothstep(0.07f, 0.0f, edgeDistance(u, v));
        return Rgba{0.03f, 0.025f, 0.02f, std::max(ink[y * size + x], shade)};
    });
    return encodePng(c, 4);
}

}  // namespace

void addFrameTextures(AssetList& list) {
    list.push_back({"vignet3.png", vignette});
    list.push_back({"metallikehys5.png", metalFrame});
    list.push_back({"risukko4.png", brushwood});
}

}  // namespace vorna::content
