#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Canvas.h"

// Small shaping functions shared by the painters.

namespace vorna::content {

inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// A soft round blob: 1 at the centre, 0 from `radius` on, Gaussian-like in between.
inline float softDisc(float dx, float dy, float radius) {
    const float d2 = (dx * dx + dy * dy) / (radius * radius);
    return d2 >= 1 ? 0.0f : (1 - d2) * (1 - d2) * std::exp(-3 * d2);
}
// Distance from p to the segment a-b.
inline float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    const float t = len2 > 0 ? clamp01(((px - ax) * vx + (py - ay) * vy) / len2) : 0.0f;
    const float dx = px - ax - t * vx, dy = py - ay - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// A piecewise linear colour ramp over 0..1.
class Ramp {
public:
    Ramp(std::initializer_list<std::pair<float, Rgba>> stops) : stops_(stops) {}
    Rgba operator()(float t) const {
        if (t <= stops_.front().first) return stops_.front().second;
        for (std::size_t i = 1; i < stops_.size(); ++i) {
            if (t <= stops_[i].first) {
                const float span = stops_[i].first - stops_[i - 1].first;
                return mix(stops_[i - 1].second, stops_[i].second, (t - stops_[i - 1].first) / span);
            }
        }
        return stops_.back().second;
    }

private:
    std::vector<std::pair<float, Rgba>> stops_;
};

}  // namespace vorna::content
