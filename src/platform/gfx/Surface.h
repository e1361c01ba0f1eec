#pragma once

#include "platform/gfx/States.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vorna::gfx {

class Context;
class Texture;

// Something a draw can write into: a level of a texture, the back buffer, or a depth-stencil
// surface. A texture level keeps its texture alive.
class Surface {
public:
    // A level of a texture.
    Surface(std::shared_ptr<Texture> texture, std::uint32_t level);
    // A standalone colour or depth-stencil surface with the given sample count (0 or 1: none).
    Surface(std::shared_ptr<Context> context, std::uint32_t width, std::uint32_t height, Format format,
            std::uint32_t samples);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    Format format() const { return format_; }
    std::uint32_t samples() const { return samples_; }
    // The texture this surface is a level of, or null.
    const std::shared_ptr<Texture>& container() const { return texture_; }
    std::uint32_t level() const { return level_; }

    // The GL renderbuffer of a standalone surface. Depth surfaces serve colour targets of any
    // sample count, as Direct3D lets them: a buffer of the wanted count is made on first use.
    std::uint32_t renderbuffer(std::uint32_t samples);

private:
    std::shared_ptr<Context> context_;
    std::shared_ptr<Texture> texture_;
    std::uint32_t level_ = 0;
    std::uint32_t width_ = 0, height_ = 0;
    Format format_ = Format::Unknown;
    std::uint32_t samples_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> renderbuffers_;  // (samples, name)
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace vorna::gfx
