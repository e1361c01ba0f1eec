/*
 * Samples a spline into a fixed number of points, uploads them once and then draws a chosen
 * stretch of them as a line strip. create hands back a line even when build fails: a message box
 * reports the failure, the buffers stay unset and the line is simply not drawn. The range from
 * PathRange is read afresh at each draw, so changing it needs no new upload.
 */
#include "scene/drawables/PathLine.h"

#include "platform/os/MessageBox.h"
#include "scene/drawables/SharedDeclaration.h"

#include <cstring>

namespace vorna {

namespace {

SharedDeclaration& sharedDeclaration()
{
    // Created on first use and shared by the lines; its single Float4 matches the Vector4 vertices
    // that build copies in.
    static SharedDeclaration declaration({{0, 0, gfx::VertexType::Float4, gfx::VertexUsage::Position, 0}});
    return declaration;
}

}  // namespace

std::vector<math::Vector4> pathLinePoints(SplinePath& path, std::uint32_t points)
{
    std::vector<math::Vector4> result(points);
    // Dividing by the number of points leaves the path's end unsampled: 4 points fall at 0, 0.25,
    // 0.5 and 0.75.
    const float step = 1.0f / static_cast<float>(points);
    for (std::uint32_t i = 0; i < points; ++i) {
        const math::Vector3 p = path.evaluate(static_cast<float>(i) * step);
        result[i] = {p.x, p.y, p.z, 1.0f};
    }
    return result;
}

PathLine::PathLine(gfx::Device& device, std::uint32_t points) : PathRange(points), device_(device), points_(points) {}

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
    gfx::IndexBufferPtr indexBuffer =
        points_ > 0 && points_ <= maxPoints
            ? device_.createIndexBuffer(points_ * 2, gfx::Usage::WriteOnly, gfx::IndexFormat::Index16)
            : nullptr;
    if (!indexBuffer) {
        os::showMessageBox("error creating index buffer.", "");
        return;
    }
    auto* index = static_cast<std::uint16_t*>(indexBuffer->lock());
    for (std::uint32_t i = 0; i < points_; ++i) {
        index[i] = static_cast<std::uint16_t>(i);
    }
    indexBuffer->unlock();

    const std::uint32_t vertexBytes = points_ * static_cast<std::uint32_t>(sizeof(math::Vector4));
    gfx::VertexBufferPtr vertexBuffer =
        device_.createVertexBuffer(vertexBytes, gfx::Usage::Dynamic | gfx::Usage::WriteOnly);
    if (!vertexBuffer) {
        os::showMessageBox("vertex buffer", "failed");
        return;
    }
    gfx::VertexDeclarationPtr declaration = sharedDeclaration().acquire(device_);
    if (!declaration) {
        os::showMessageBox("vertex declaration", "failed");
        return;
    }
    const std::vector<math::Vector4> vertices = pathLinePoints(path, points_);
    std::memcpy(vertexBuffer->lock(), vertices.data(), vertexBytes);
    vertexBuffer->unlock();
    // The members are set together at the end, so a failure above leaves no half-built line
    // behind.
    indices_ = std::move(indexBuffer);
    vertices_ = std::move(vertexBuffer);
    declaration_ = std::move(declaration);
}

void PathLine::draw()
{
    if (!hasGeometry() || rangeCount() <= 0) {
        return;
    }
    device_.setVertexDeclaration(declaration_);
    device_.setIndices(indices_);
    device_.setStreamSource(0, vertices_, 0, sizeof(math::Vector4));
    // Index i names point i, so the range start serves directly as the first index. The count is
    // in segments: start 10 and count 5 draw the strip through points 10 to 15.
    device_.drawIndexedPrimitive(gfx::PrimitiveType::LineStrip, 0, 0, points_,
                                 static_cast<std::uint32_t>(rangeStart()), static_cast<std::uint32_t>(rangeCount()));
}

}  // namespace vorna
