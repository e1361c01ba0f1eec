/*
 * Turns one level of DXT1, DXT3 or DXT5 blocks into BGRA8 pixels on the CPU. decodeDxt walks the
 * 4x4 blocks row by row; for each it builds a four-entry palette from two 565 endpoints and, for
 * DXT3 and DXT5, sixteen alpha values from the 8 bytes ahead of the colour part. Each texel then
 * picks a palette entry with a 2-bit index. The helpers share no state, and no length is passed
 * in, so `blocks` must hold every block of the level.
 */
#include "platform/gfx/DxtDecoder.h"

#include <array>

namespace vorna::gfx {

namespace {

using Bgra = std::array<std::uint8_t, 4>;

std::uint16_t read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

Bgra expand565(std::uint16_t c)
{
    // The top bits of each channel are repeated below it so the full range is reached: a 5-bit 31
    // becomes 248 | 7 = 255, where a shift alone would stop at 248.
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {static_cast<std::uint8_t>((b << 3) | (b >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>((r << 3) | (r >> 2)), 255};
}

Bgra mix(const Bgra& a, const Bgra& b, int wa, int wb)
{
    Bgra out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint8_t>((a[i] * wa + b[i] * wb) / (wa + wb));
    }
    out[3] = 255;
    return out;
}

// The four colours of a colour block; `fourColours` forces the four-colour mode (DXT3/5).
std::array<Bgra, 4> palette(const std::uint8_t* block, bool fourColours)
{
    const std::uint16_t c0 = read16(block), c1 = read16(block + 2);
    const Bgra a = expand565(c0), b = expand565(c1);
    // The packed 16-bit values are compared, so in DXT1 the order of the endpoints selects the
    // mode, and equal endpoints fall into the three-colour one.
    if (fourColours || c0 > c1) {
        return {a, b, mix(a, b, 2, 1), mix(a, b, 1, 2)};
    }
    return {a, b, mix(a, b, 1, 1), Bgra{0, 0, 0, 0}};
}

std::array<std::uint8_t, 16> alphaDxt3(const std::uint8_t* block)
{
    std::array<std::uint8_t, 16> alpha{};
    for (int i = 0; i < 16; ++i) {
        // Two texels share a byte, low nibble first: texel 5 is the high nibble of byte 2.
        // Multiplying by 17 then spreads 0..15 over 0..255.
        const int nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
        alpha[i] = static_cast<std::uint8_t>(nibble * 17);
    }
    return alpha;
}

std::array<std::uint8_t, 16> alphaDxt5(const std::uint8_t* block)
{
    const int a0 = block[0], a1 = block[1];
    std::array<int, 8> values{a0, a1};
    for (int i = 1; i < 7; ++i) {
        values[i + 1] = a0 > a1 ? ((7 - i) * a0 + i * a1) / 7 : 0;
    }
    // With a0 <= a1 only four steps are interpolated, leaving room for exact 0 and 255: endpoints
    // 0 and 255 give 51 for the first step.
    if (a0 <= a1) {
        for (int i = 1; i < 5; ++i) {
            values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        values[6] = 0;
        values[7] = 255;
    }
    // The sixteen 3-bit indices are gathered into one integer because some cross a byte border:
    // texel 5 uses bits 15 to 17.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    }
    std::array<std::uint8_t, 16> alpha{};
    for (int i = 0; i < 16; ++i) {
        alpha[i] = static_cast<std::uint8_t>(values[(bits >> (3 * i)) & 7]);
    }
    return alpha;
}

}  // namespace

std::vector<std::uint8_t> decodeDxt(Format format, const std::uint8_t* blocks, std::uint32_t width,
                                    std::uint32_t height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    const std::uint32_t blockBytes = format == Format::Dxt1 ? 8 : 16;
    const std::uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    for (std::uint32_t by = 0; by < blocksY; ++by) {
        for (std::uint32_t bx = 0; bx < blocksX; ++bx) {
            const std::uint8_t* block = blocks + (static_cast<std::size_t>(by) * blocksX + bx) * blockBytes;
            const std::uint8_t* colour = format == Format::Dxt1 ? block : block + 8;
            std::array<std::uint8_t, 16> alpha{};
            alpha.fill(255);
            if (format == Format::Dxt3) {
                alpha = alphaDxt3(block);
            } else if (format == Format::Dxt5) {
                alpha = alphaDxt5(block);
            }
            const auto colours = palette(colour, format != Format::Dxt1);
            for (std::uint32_t i = 0; i < 16; ++i) {
                const std::uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Sizes round up to whole blocks, so edge blocks can reach past the level: at
                // width 5 the second block contributes only x = 4.
                if (x >= width || y >= height) {
                    continue;
                }
                const int index = (colour[4 + i / 4] >> ((i % 4) * 2)) & 3;
                Bgra texel = colours[index];
                if (format != Format::Dxt1) {
                    texel[3] = alpha[i];
                }
                std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    out[c] = texel[c];
                }
            }
        }
    }
    return pixels;
}

}  // namespace vorna::gfx
