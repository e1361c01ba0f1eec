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

// The quad's side as a fraction of the full one (at most 1) that holds every texel with an alpha
// above `alphaAbove` on every level given, widened by the reach of bilinear filtering (one texel of
// its level). A seen texel on a level's border keeps the full quad: clamped lookups outside the
// texture see it too. With no texel seen it is 1 as well, since the texture may be meant to fill
// later. Spinning sprites need the circle through the farthest reach inside the turned square.
float fittedQuadSide(std::span<const SpriteLevel> levels, std::uint8_t alphaAbove, SpriteTurn turn);

// The same for a texture's own levels of at least `smallestSide` texels a side, read back from the
// device (formats with alpha only; any other gives 1). Sprites drawn so small that a coarser level
// is sampled cover a few pixels; there the faint blurred rim outside the fit may go.
float fittedQuadSide(gfx::Texture& texture, std::uint8_t alphaAbove, SpriteTurn turn, std::uint32_t smallestSide);

}  // namespace vorna
