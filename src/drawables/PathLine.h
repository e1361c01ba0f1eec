#pragma once

#include "platform/gfx/Device.h"
#include "platform/math/Vector.h"
#include "drawables/PathDrawable.h"
#include "timing/KeyTrack.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorna {

// A thin line strip along a path, revealed like a pipe through its visible range and drawn
// inside an effect pass the caller has begun ("ThinLine" of "thinline_fx.cpp"). Vertex:
// POSITION float4; 16-bit indices, so at most 65536 points.
class PathLine : public PathDrawable {
public:
    static constexpr std::uint32_t maxPoints = 65536;

    // The path is read only while building. The line is returned even when a buffer cannot be
    // created (after a message box); it then has no geometry and draws nothing.
    static std::unique_ptr<PathLine> create(gfx::Device& device, std::uint32_t points, SplinePath& path);

    // Draws the visible segments as one line strip; nothing when the range is empty.
    void draw();

    std::uint32_t pointCount() const { return points_; }

private:
    PathLine(gfx::Device& device, std::uint32_t points);
    void build(SplinePath& path);

    std::uint32_t points_;
};

// Point i of n at path parameter i × (1 / n), as (x, y, z, 1): the line stops one step short of
// the path's end.
std::vector<math::Vector4> pathLinePoints(SplinePath& path, std::uint32_t points);

}  // namespace vorna
