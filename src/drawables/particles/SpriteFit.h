#pragma once

#include "platform/gfx/Texture.h"

#include <cstdint>
#include <span>

// Most sprites fill only the middle of their square: a leaf covers a tenth of it, and on a
// software rasteriser every fragment of the transparent rest costs as much as a drawn one.
// A particle quad can shrink about its centre, with its texture coordinates scaled alike, as
// long as every texel a sample could still see lies inside it; the pixels drawn stay the same.

namespace vorna {

// One mip level as BGRA bytes, rows tightly packed.
struct SpriteLevel {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> bgra;
};

enum class SpriteTurn {
    Upright,   // texture coordinates as the corners give them
    Spinning,  // turned about the centre by any angle
};

// A quad's width and height as fractions of the particle's full square (each at most 1).
struct QuadFit {
    float width = 1.0f;
    float height = 1.0f;
    bool cut() const { return width < 1.0f || height < 1.0f; }
    friend bool operator==(const QuadFit&, const QuadFit&) = default;
};

// The quad, centred like the full one, that holds every texel with an alpha above `alphaAbove` on
// every level given, widened by the reach of bilinear filtering (one texel of its level). A seen
// texel on a level's border keeps the full quad: clamped lookups outside the texture see it too.
// With no texel seen it is full as well, since the texture may be meant to fill later. Upright
// sprites get the box of their texels; spinning ones a square round the circle through the
// farthest reach, which holds the texels at any angle.
QuadFit fitQuad(std::span<const SpriteLevel> levels, std::uint8_t alphaAbove, SpriteTurn turn);

// The same for a texture's own levels of at least `smallestSide` texels a side, read back from the
// device (formats with alpha only; any other keeps the full quad). Sprites drawn so small that a
// coarser level is sampled cover a few pixels; there the faint blurred rim outside the fit may go.
QuadFit fitQuad(gfx::Texture& texture, std::uint8_t alphaAbove, SpriteTurn turn, std::uint32_t smallestSide);

}  // namespace vorna
