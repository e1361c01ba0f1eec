#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Canvas.h"
#include "MeshBuilder.h"
#include "StrokeFont.h"

// Reusable painting and modelling pieces shared by several asset families.

namespace vorna::content {

// ---- painting ----

// Adds `count` stars to the canvas (additive, wrapping at the edges so tiling survives):
// mostly faint points, a few bright ones with a soft glow; `tintSpread` varies their colour
// between warm and blue.
void scatterStars(Canvas& canvas, std::uint32_t seed, int count, float brightness, float tintSpread,
                  const std::function<float(float u, float v)>& density = nullptr);

// Distance in canvas pixels from (x, y) to the nearest stroke; strokes are given in pixels.
float strokeDistance(const std::vector<Polyline>& strokes, float x, float y);

// Maps text laid out by the stroke font into a pixel rectangle (left, top, scale in pixels per
// unit); y is flipped because text runs upward and pictures run downward.
std::vector<Polyline> placeText(const TextLayout& text, float left, float baseline, float scale);

// ---- modelling ----

// A tube of `sides` around the path with radius(i) at point i; rings are mitred at corners.
// Vertex order follows the path, and with `caps` the open ends are closed.
MeshBuilder tubeAlong(const std::vector<Vector3>& path, const std::function<float(std::size_t)>& radius, int sides,
                      bool caps);

// A surface of revolution about +y: profile points (radius, height) from one pole to the other.
// Faces look away from the axis when the profile runs downward (from top to bottom).
MeshBuilder lathe(const std::vector<Point2>& profile, int sides, float uRepeat = 1);

// A unit sphere with `rings` latitude bands, displaced radially by `radius(direction)`.
MeshBuilder sphere(int rings, int segments, const std::function<float(Vector3)>& radius);

}  // namespace vorna::content
