/*
 * Blends float colours and fills or samples a picture made of them. Painting is filtering with the
 * current colour ignored, so both visit pixels row by row at their centres; sampling uses the same
 * half-pixel offset, so a lookup at a centre gives back that pixel.
 */
#include "Canvas.h"

#include <cmath>

namespace vorna::content {

Rgba operator+(Rgba x, Rgba y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
Rgba operator*(Rgba x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
Rgba mix(Rgba x, Rgba y, float t) { return x * (1 - t) + y * t; }
Rgba tint(Rgba x, Rgba y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a}; }

Rgba over(Rgba dst, Rgba src) {
    const float a = src.a + dst.a * (1 - src.a);
    // Two fully transparent inputs would make the division below 0/0.
    if (a <= 0) return {0, 0, 0, 0};
    const auto channel = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), a};
}

Rgba hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f, 1.0f};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

Rgba Canvas::sample(float u, float v) const {
    const float x = u * static_cast<float>(width_) - 0.5f;
    const float y = v * static_cast<float>(height_) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    // The remainder of a negative index is negative, hence the second addition: at width 4, u = 0
    // gives x = -0.5, so columns -1, wrapped to 3, and 0 blend equally.
    const auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
    const int x0 = wrap(static_cast<int>(fx), width_), x1 = wrap(static_cast<int>(fx) + 1, width_);
    const int y0 = wrap(static_cast<int>(fy), height_), y1 = wrap(static_cast<int>(fy) + 1, height_);
    return mix(mix(at(x0, y0), at(x1, y0), tx), mix(at(x0, y1), at(x1, y1), tx), ty);
}

void Canvas::paint(const std::function<Rgba(float u, float v)>& shade) {
    filter([&](Rgba, float u, float v) { return shade(u, v); });
}

void Canvas::filter(const std::function<Rgba(Rgba current, float u, float v)>& shade) {
    for (int y = 0; y < height_; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
        for (int x = 0; x < width_; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width_);
            // Results are stored in place, so a shader that samples this same canvas sees new
            // colours in pixels already visited.
            at(x, y) = shade(at(x, y), u, v);
        }
    }
}

}  // namespace vorna::content
