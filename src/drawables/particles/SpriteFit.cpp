/*
 * Finds how far a sprite's visible texels reach from its centre and turns that into the smallest
 * centred quad that still shows them. The texture overload copies the usable mip levels out of the
 * device and hands them to the overload that scans bytes. Whenever the answer is uncertain, the
 * result is the full quad.
 */
#include "drawables/particles/SpriteFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna {

QuadFit fitQuad(std::span<const SpriteLevel> levels, std::uint8_t alphaAbove, SpriteTurn turn)
{
    // Farthest reach from the centre in texture coordinates: across, down and in any direction.
    double reachU = 0.0, reachV = 0.0, reach = 0.0;
    bool seen = false;
    for (const SpriteLevel& level : levels) {
        const double w = level.width, h = level.height;
        for (std::uint32_t y = 0; y < level.height; ++y) {
            for (std::uint32_t x = 0; x < level.width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * level.width + x) * 4;
                if (level.bgra[at + 3] <= alphaAbove) {
                    continue;
                }
                if (x == 0 || y == 0 || x + 1 == level.width || y + 1 == level.height) {
                    return {};
                }
                seen = true;
                // Bilinear lookups see the texel from anywhere within one texel of its centre.
                const double du = std::max(std::abs((x - 0.5) / w - 0.5), std::abs((x + 1.5) / w - 0.5));
                const double dv = std::max(std::abs((y - 0.5) / h - 0.5), std::abs((y + 1.5) / h - 0.5));
                reachU = std::max(reachU, du);
                reachV = std::max(reachV, dv);
                reach = std::max(reach, std::hypot(du, dv));
            }
        }
    }
    if (!seen) {
        return {};
    }
    // A reach is half a side, hence the doubling; the cap matters when a diagonal reach exceeds
    // 0.5.
    const auto side = [](double r) { return static_cast<float>(std::min(1.0, 2.0 * r)); };
    if (turn == SpriteTurn::Spinning) {
        return {side(reach), side(reach)};
    }
    return {side(reachU), side(reachV)};
}

QuadFit fitQuad(gfx::Texture& texture, std::uint8_t alphaAbove, SpriteTurn turn, std::uint32_t smallestSide)
{
    if (texture.format() != gfx::Format::A8R8G8B8) {
        return {};
    }
    std::vector<std::vector<std::uint8_t>> copies;
    std::vector<SpriteLevel> levels;
    for (std::uint32_t level = 0; level < texture.levelCount(); ++level) {
        const std::uint32_t w = texture.width(level), h = texture.height(level);
        // Coarser levels are no larger, so the scan can stop at the first one that is too small.
        if (std::min(w, h) < smallestSide) {
            break;
        }
        const gfx::LockedRect rect = texture.lock(level);
        if (rect.bits == nullptr) {
            return {};
        }
        std::vector<std::uint8_t>& copy = copies.emplace_back(static_cast<std::size_t>(w) * h * 4);
        for (std::uint32_t y = 0; y < h; ++y) {
            // Rows in the locked texture lie pitch bytes apart, which may exceed w * 4, so they
            // are packed one at a time.
            std::copy_n(rect.bits + static_cast<std::size_t>(y) * rect.pitch, static_cast<std::size_t>(w) * 4,
                        copy.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
        }
        texture.unlock(level);
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const auto level = static_cast<std::uint32_t>(i);
        levels.push_back({texture.width(level), texture.height(level), copies[i]});
    }
    return levels.empty() ? QuadFit{} : fitQuad(levels, alphaAbove, turn);
}

}  // namespace vorna
