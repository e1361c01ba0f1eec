/*
 * Samples a spline path into points and draws a run of them as a line strip. create runs build
 * once to fill both buffers; after that draw needs only the bound buffers and the visible range.
 */
#include "drawables/PathLine.h"

#include "drawables/SharedDeclaration.h"

#include <cstring>

namespace vorna {

namespace {

SharedDeclaration& sharedDeclaration()
{
    static SharedDeclaration declaration({{0, 0, gfx::VertexType::Float4, gfx::VertexUsage::Position, 0}});
    return declaration;
}

}  // namespace

std::vector<math::Vector4> pathLinePoints(SplinePath& path, std::uint32_t points)
{
    std::vector<math::Vector4> result(points);
    // Four points give a step of 0.25 and the parameters 0, 0.25, 0.5 and 0.75.
    const float step = 1.0f / static_cast<float>(points);
    for (std::uint32_t i = 0; i < points; ++i) {
        const math::Vector3 p = path.evaluate(static_cast<float>(i) * step);
        result[i] = {p.x, p.y, p.z, 1.0f};
    }
    return result;
}

PathLine::PathLine(gfx::Device& device, std::uint32_t points) : PathDrawable(device, points), points_(points) {}

std::unique_ptr<PathLine> PathLine::create(gfx::Device& device, std::uint32_t points, SplinePath& path)
{
    std::unique_ptr<PathLine> line(new PathLine(device, points));
    line->build(path);
    return line;
}

void PathLine::build(SplinePath& path)
{
    // Points beyond 16-bit indices cannot be addressed: refuse them like a failed buffer rather
    // than let the indices wrap onto the first points.
    const std::uint32_t indexBytes = points_ <= maxPoints ? points_ * 2 : 0;
    const std::uint32_t vertexBytes = points_ * static_cast<std::uint32_t>(sizeof(math::Vector4));
    // Without buffers there is nothing to lock, so build must stop here.
    if (!createBuffers(indexBytes, gfx::IndexFormat::Index16, vertexBytes, sharedDeclaration())) {
        return;
    }
    auto* index = static_cast<std::uint16_t*>(indices_->lock());
    // Index i names point i, so a position in the index buffer is also a position along the path.
    // With 65536 points the last index is 65535, which still fits.
    for (std::uint32_t i = 0; i < points_; ++i) {
        index[i] = static_cast<std::uint16_t>(i);
    }
    indices_->unlock();
    const std::vector<math::Vector4> vertices = pathLinePoints(path, points_);
    std::memcpy(vertices_->lock(), vertices.data(), vertexBytes);
    vertices_->unlock();
}

void PathLine::draw()
{
    if (!bindForDraw(sizeof(math::Vector4))) {
        return;
    }
    // The range start is the first index read, and n segments use n + 1 indices: start 3 and count
    // 5 read indices 3 to 8.
    device_.drawIndexedPrimitive(gfx::PrimitiveType::LineStrip, 0, 0, points_,
                                 static_cast<std::uint32_t>(rangeStart()), static_cast<std::uint32_t>(rangeCount()));
}

}  // namespace vorna
