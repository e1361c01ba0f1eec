/*
 * Splats stars onto a canvas, places and measures text strokes, and builds tube, lathe and sphere
 * meshes. The tube and the lathe lay down rings of sides + 1 vertices, the last repeating the
 * first position so that u can run its full range, and then join neighbouring rings by index
 * arithmetic; the sphere bends a sheet instead. In all three the order of indices decides which
 * way faces look, and normals are computed last because they need the finished faces.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Noise.h"
#include "Paint.h"

namespace vorna::content {

namespace {
constexpr float pi = 3.14159265f;
}

void scatterStars(Canvas& canvas, std::uint32_t seed, int count, float brightness, float tintSpread,
                  const std::function<float(float, float)>& density) {
    Random random(seed);
    const int w = canvas.width(), h = canvas.height();
    for (int i = 0; i < count; ++i) {
        // All five values are drawn before the density test, so a rejected star uses up as many
        // numbers as a kept one and changing the density never moves the other stars.
        const float u = random.uniform(), v = random.uniform();
        const float keep = random.uniform();
        const float m = random.uniform();
        const float tone = random.uniform();
        if (density && keep > density(u, v)) continue;
        // Magnitudes: many faint stars, few bright ones.
        const float power = std::pow(m, 6.0f);
        // For m = 0.5 the power is about 0.016, giving level 0.16 and radius 0.64 at brightness 1;
        // for m = 0.9 it is 0.53, giving 0.60 and 1.88. The glow needs m above about 0.82, roughly
        // one star in six.
        const float level = brightness * (0.15f + 0.85f * power);
        const float radius = 0.6f + 2.4f * power;
        const Rgba warm{1.0f, 0.86f, 0.7f, 0}, cold{0.7f, 0.82f, 1.0f, 0}, white{1, 1, 1, 0};
        const Rgba colour = tone < 0.5f ? mix(white, warm, tintSpread * (0.5f - tone) * 2)
                                        : mix(white, cold, tintSpread * (tone - 0.5f) * 2);
        const float cx = u * static_cast<float>(w), cy = v * static_cast<float>(h);
        const int reach = static_cast<int>(std::ceil(radius * 3));
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = static_cast<int>(std::floor(cx)) + dx, py = static_cast<int>(std::floor(cy)) + dy;
                const float ex = static_cast<float>(px) + 0.5f - cx, ey = static_cast<float>(py) + 0.5f - cy;
                const float d2 = (ex * ex + ey * ey) / (radius * radius);
                const float core = std::exp(-d2 * 2.5f);
                const float glow = power > 0.3f ? 0.25f * std::exp(-d2 * 0.25f) : 0.0f;
                const float k = level * (core + glow);
                if (k < 1e-4f) continue;
                // Distances use the unwrapped px and py; only the write wraps. At width 1024, px =
                // -2 lands in column 1022, continuing the star on the opposite edge.
                Rgba& p = canvas.at(((px % w) + w) % w, ((py % h) + h) % h);
                p = p + Rgba{colour.r * k, colour.g * k, colour.b * k, 0};
            }
        }
    }
}

// A line of one point counts as a dot, since it has no segment to measure. With no strokes the
// result is the largest float.
float strokeDistance(const std::vector<Polyline>& strokes, float x, float y) {
    float best = std::numeric_limits<float>::max();
    for (const auto& line : strokes) {
        if (line.size() == 1) best = std::min(best, std::hypot(x - line[0].x, y - line[0].y));
        for (std::size_t i = 1; i < line.size(); ++i) {
            best = std::min(best, segmentDistance(x, y, line[i - 1].x, line[i - 1].y, line[i].x, line[i].y));
        }
    }
    return best;
}

std::vector<Polyline> placeText(const TextLayout& text, float left, float baseline, float scale) {
    std::vector<Polyline> out = text.strokes;
    for (auto& line : out) {
        // The baseline is the row where text height 0 lands: with baseline 100 and scale 10, a
        // point at height 2 goes to row 80.
        for (auto& p : line) p = {left + p.x * scale, baseline - p.y * scale};
    }
    return out;
}

// The path needs at least two points, with neighbours distinct and no exact reversal, or a
// direction below has zero length.
MeshBuilder tubeAlong(const std::vector<Vector3>& path, const std::function<float(std::size_t)>& radius, int sides,
                      bool caps) {
    MeshBuilder mesh;
    const std::size_t n = path.size();
    // A frame carried along the path (parallel transport) keeps the rings from twisting.
    Vector3 tangent = math::normalize(path[1] - path[0]);
    // The helper must not be nearly parallel to the tangent, or their cross product shrinks
    // towards zero and gives no usable side.
    Vector3 helper = std::fabs(tangent.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    Vector3 side = math::normalize(math::cross(helper, tangent));
    float along = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 in = i > 0 ? math::normalize(path[i] - path[i - 1]) : math::normalize(path[1] - path[0]);
        const Vector3 out = i + 1 < n ? math::normalize(path[i + 1] - path[i]) : in;
        const Vector3 t = math::normalize(in + out);
        // Taking out the part of the previous side that lies along the new tangent leaves the
        // nearest perpendicular, so each ring turns no more than the bend requires.
        side = math::normalize(side - t * math::dot(side, t));
        const Vector3 up = math::cross(t, side);
        // Mitre: widen the ring at a bend so the wall keeps its thickness, within reason.
        const float mitre = 1.0f / std::max(0.5f, math::dot(t, out));
        if (i > 0) along += math::length(path[i] - path[i - 1]);
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * pi * static_cast<float>(s) / static_cast<float>(sides);
            const Vector3 d = side * std::cos(a) + up * std::sin(a);
            // At a right-angle bend dot(t, out) is 0.707 and the ring grows by 1.41; the floor of
            // 0.5 limits growth to double. Here v is plain path length, not scaled to 0..1 as in
            // lathe.
            mesh.add({path[i] + d * (radius(i) * mitre), d, static_cast<float>(s) / static_cast<float>(sides), along});
        }
    }
    const auto ring = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
            const std::uint32_t a = i * ring + s;
            mesh.quad(a, a + 1, a + ring + 1, a + ring);
        }
    }
    if (caps) {
        for (int end = 0; end < 2; ++end) {
            const std::size_t i = end == 0 ? 0 : n - 1;
            const Vector3 t =
                end == 0 ? math::normalize(path[0] - path[1]) : math::normalize(path[n - 1] - path[n - 2]);
            // The centre is added after all the rings, so their indices stay valid; the rim reuses
            // the end ring's vertices. The two ends are wound in opposite orders because they face
            // opposite ways.
            const std::uint32_t centre = mesh.add({path[i], t, 0.5f, along * static_cast<float>(end)});
            const auto first = static_cast<std::uint32_t>(i) * ring;
            for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
                if (end == 0)
                    mesh.triangle(centre, first + s + 1, first + s);
                else
                    mesh.triangle(centre, first + s, first + s + 1);
            }
        }
    }
    // Recompute normals from the faces, which handles mitred rings and the caps alike.
    mesh.computeNormals();
    return mesh;
}

MeshBuilder lathe(const std::vector<Point2>& profile, int sides, float uRepeat) {
    MeshBuilder mesh;
    float total = 0;
    std::vector<float> along{0};
    // Makes v follow length along the profile instead of point number: segments of length 1 and 3
    // give v = 0, 0.25 and 1.
    for (std::size_t i = 1; i < profile.size(); ++i) {
        total += std::hypot(profile[i].x - profile[i - 1].x, profile[i].y - profile[i - 1].y);
        along.push_back(total);
    }
    for (std::size_t i = 0; i < profile.size(); ++i) {
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * pi * static_cast<float>(s) / static_cast<float>(sides);
            mesh.add({{profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a)},
                      {},
                      uRepeat * static_cast<float>(s) / static_cast<float>(sides),
                      total > 0 ? along[i] / total : 0});
        }
    }
    const auto ring = static_cast<std::uint32_t>(sides + 1);
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // profile.
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
            const std::uint32_t a = i * ring + s;
            // Angle grows from +x towards +z; with the profile running down, this faces outward.
            mesh.quad(a, a + 1, a + ring + 1, a + ring);
        }
    }
    mesh.computeNormals();
    return mesh;
}

MeshBuilder sphere(int rings, int segments, const std::function<float(Vector3)>& radius) {
    MeshBuilder mesh;
    mesh.sheet(segments, rings, [&](float s, float t) {
        const float theta = t * pi, phi = s * 2 * pi;
        // From the +y pole down to -y, longitude from +x towards +z, so faces look outward.
        const Vector3 d{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        // The radius depends on direction alone, so the sheet's edges at s = 0 and s = 1 meet to
        // within rounding, and each pole stays closed.
        return d * radius(d);
    });
    mesh.computeNormals();
    return mesh;
}

}  // namespace vorna::content
