// Material surfaces: terrain colour, stone, a normal map, and the hidden shrine ground.

#include <cmath>
#include <vector>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "Terrain.h"

namespace vorna::content {
namespace {

Bytes terrainColour() {
    // Painted from the same heights as the terrain mesh: dark grass in the low grove, rock on
    // steep slopes, frost on the far ridges; a night palette.
    const int size = 512;
    Canvas c(size, size);
    const Noise noise(501);
    const float w = TerrainExtent::maxX - TerrainExtent::minX, h = TerrainExtent::maxZ - TerrainExtent::minZ;
    // Heights once per pixel centre (plus a border), slopes from the neighbours.
    std::vector<float> heights(static_cast<std::size_t>(size + 2) * (size + 2));
    for (int j = 0; j < size + 2; ++j) {
        for (int i = 0; i < size + 2; ++i) {
            const float u = (static_cast<float>(i) - 0.5f) / size, v = (static_cast<float>(j) - 0.5f) / size;
            heights[static_cast<std::size_t>(j) * (size + 2) + i] =
                terrainHeight(TerrainExtent::minX + u * w, TerrainExtent::maxZ - v * h);
        }
    }
    const auto at = [&](int i, int j) { return heights[static_cast<std::size_t>(j + 1) * (size + 2) + (i + 1)]; };
    const float spacing = w / size;
    c.paint([&](float u, float v) {
        const int i = static_cast<int>(u * size), j = static_cast<int>(v * size);
        const float y = at(i, j);
        const float gx = (at(i + 1, j) - at(i - 1, j)) / (2 * spacing);
        const float gz = (at(i, j + 1) - at(i, j - 1)) / (2 * spacing);
        const float slope = std::sqrt(gx * gx + gz * gz);
        const float grain = noise.fbm(u * 64, v * 64, 4);
        const Rgba grass = mix(hex(0x1E3A2A), hex(0x2E4E30), 0.5f + 0.5f * grain);
        const Rgba rock = mix(hex(0x3A3C46), hex(0x5A5A64), 0.5f + 0.5f * noise.fbm(u * 128, v * 128, 3));
        const Rgba frost = hex(0xC8D4E6);
        Rgba p = mix(grass, rock, smoothstep(0.25f, 0.6f, slope + 0.1f * grain));
        p = mix(p, frost, smoothstep(200.0f, 900.0f, y + 150 * grain) * (1 - smoothstep(0.6f, 1.2f, slope)));
        p.a = 1;
        return p;
    });
    return encodeJpeg(c, 90);
}

Bytes stone() {
    // Weathered pale stone with veins and dark pits: the statue's surface and the cave rock.
    const int size = 512;
    Canvas c(size, size);
    const Noise noise(511), veins(512);
    c.paint([&](float u, float v) {
        const float base = noise.fbm(u * 6, v * 6, 6, 0.55f, 6);
        const float vein = 1 - std::fabs(veins.fbm(u * 3, v * 3, 5, 0.5f, 3));
        const float pits = smoothstep(0.55f, 0.75f, noise.fbm(u * 24 + 5, v * 24, 3, 0.5f, 24));
        float k = 0.55f + 0.18f * base - 0.25f * std::pow(vein, 12.0f) - 0.2f * pits;
        const Rgba tintA = hex(0xB8B2A4), tintB = hex(0x8C9098);
        Rgba p = mix(tintA, tintB, clamp01(0.5f + base)) * (k * 1.3f);
        p.a = 1;
        return p;
    });
    return encodeJpeg(c, 90);
}

Bytes normalMap() {
    // Tiling billows turned into a tangent-space normal map (rgb = normal * 0.5 + 0.5, blue
    // up); alpha keeps the height.
    const int size = 256;
    Canvas height(size, size);
    const Noise noise(521);
    height.paint([&](float u, float v) {
        const float n = noise.fbm(u * 4, v * 4, 6, 0.5f, 4);
        const float k = 0.5f + 0.5f * n;
        return Rgba{k, k, k, 1};
    });
    Canvas c(size, size);
    const float strength = 6;
    c.paint([&](float u, float v) {
        const float d = 1.0f / static_cast<float>(size);
        const float dx = height.sample(u + d, v).r - height.sample(u - d, v).r;
        const float dy = height.sample(u, v + d).r - height.sample(u, v - d).r;
        float nx = -dx * strength, ny = -dy * strength, nz = 1;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= len;
        ny /= len;
        nz /= len;
        return Rgba{nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f, height.sample(u, v).r};
    });
    return encodeDds(c);
}

Bytes shrineGround() {
    // Never drawn by the show; a small mossy flagstone all the same.
    Canvas c(64, 64);
    const Noise noise(531);
    c.paint([&](float u, float v) {
        const float cracks = std::fabs(std::sin(u * 12.566f + noise.at(u * 4, v * 4) * 2)) *
                             std::fabs(std::sin(v * 12.566f + noise.at(u * 4 + 3, v * 4) * 2));
        const float k = 0.3f + 0.25f * smoothstep(0.0f, 0.15f, cracks) + 0.1f * noise.fbm(u * 8, v * 8, 3, 0.5f, 8);
        return Rgba{k * 0.8f, k, k * 0.75f, 1};
    });
    return encodePng(c, 3);
}

}  // namespace

void addSurfaceTextures(AssetList& list) {
    list.push_back({"shrineground.png", shrineGround});
    list.push_back({"cloudnormal.dds", normalMap});
    list.push_back({"luolo2.jpg", stone});
    list.push_back({"maasto3.jpg", terrainColour});
}

}  // namespace vorna::content
