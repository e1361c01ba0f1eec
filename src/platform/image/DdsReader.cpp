/*
 * Turns the bytes of a DDS file into an Image by checking the fixed header, choosing a pixel
 * format from its flags and walking the mip levels in file order. readDds checks size and
 * signature first, because parseHeader reads at fixed offsets without testing them. levelBytes
 * then tells how far to step through the payload for each level. DXT blocks are copied unchanged,
 * while 32-bit pixels are split by one Channel per colour and stored in B, G, R, A order.
 */
#include "platform/image/DdsReader.h"

#include "platform/image/ImageLimits.h"
#include "platform/image/MipChain.h"

#include <algorithm>
#include <bit>

namespace vorna::image {

namespace {

constexpr std::size_t magicSize = 4;
constexpr std::size_t headerSize = 124;

// Header flags and pixel-format flags of the format.
constexpr std::uint32_t flagMipMapCount = 0x20000;
constexpr std::uint32_t pixelAlphaPixels = 0x1;
constexpr std::uint32_t pixelFourCC = 0x4;
constexpr std::uint32_t pixelRgb = 0x40;
constexpr std::uint32_t caps2CubeMap = 0x200;
constexpr std::uint32_t caps2Volume = 0x200000;

// Puts the first character in the lowest byte, so the result equals what readU32 gives for the
// same four characters in a file: 'D', 'X', 'T', '1' becomes 0x31545844. The inner casts to an
// unsigned byte keep a negative char from spreading its sign over the upper bits.
constexpr std::uint32_t fourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// Assembles a little-endian value byte by byte, so neither the alignment of the data nor the byte
// order of the machine matters. Bounds are not tested here: the caller must make sure that offset
// + 3 lies inside the span.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

struct Header {
    std::uint32_t flags, height, width, mipMapCount;
    std::uint32_t pixelFlags, fourCC, bitCount, redMask, greenMask, blueMask, alphaMask;
    std::uint32_t caps2;
};

Header parseHeader(std::span<const std::uint8_t> bytes)
{
    // Offsets count from the end of the signature, so field(12) reads the file from byte 16.
    auto field = [&](std::size_t offsetInHeader) { return readU32(bytes, magicSize + offsetInHeader); };
    Header h{};
    h.flags = field(4);
    h.height = field(8);
    h.width = field(12);
    h.mipMapCount = field(24);
    // The pixel format is a nested block that starts 72 bytes into the header, which puts its
    // flags at byte 80 of the file.
    constexpr std::size_t pixelFormat = 72;
    h.pixelFlags = field(pixelFormat + 4);
    h.fourCC = field(pixelFormat + 8);
    h.bitCount = field(pixelFormat + 12);
    h.redMask = field(pixelFormat + 16);
    h.greenMask = field(pixelFormat + 20);
    h.blueMask = field(pixelFormat + 24);
    h.alphaMask = field(pixelFormat + 28);
    h.caps2 = field(108);
    return h;
}

// One channel of a masked pixel format, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    // Largest value the channel can hold once shifted down; 0 marks a channel that the format
    // lacks.
    std::uint32_t maximum = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        // For a zero mask countr_zero would return 32, and shifting a 32-bit value that far is
        // undefined, so shift and maximum stay 0. A mask of 0x00FF0000 gives shift 16 and maximum
        // 255.
        if (mask != 0) {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }

    std::uint8_t extract(std::uint32_t pixel, std::uint8_t absent) const
    {
        if (maximum == 0) {
            return absent;
        }
        const std::uint32_t value = (pixel & mask) >> shift;
        // Adding half the maximum rounds to the nearest step: 512 in a 10-bit channel gives
        // (130560 + 511) / 1023 = 128. The product is formed in 64 bits because a wide mask times
        // 255 does not fit in 32.
        return std::uint8_t((std::uint64_t(value) * 255 + maximum / 2) / maximum);
    }
};

// DXT sizes round up to whole 4x4 blocks, so a 5x5 DXT1 level takes 2 * 2 * 8 = 32 bytes and a 1x1
// level still takes a full block. The default branch counts 4 bytes per pixel, which fits both
// uncompressed formats that readDds selects.
std::size_t levelBytes(PixelFormat format, std::uint32_t width, std::uint32_t height)
{
    switch (format) {
    case PixelFormat::DXT1:
        return std::size_t((width + 3) / 4) * ((height + 3) / 4) * 8;
    case PixelFormat::DXT3:
    case PixelFormat::DXT5:
        return std::size_t((width + 3) / 4) * ((height + 3) / 4) * 16;
    default:
        return std::size_t(width) * height * 4;
    }
}

std::optional<PixelFormat> compressedFormat(std::uint32_t code)
{
    if (code == fourCC('D', 'X', 'T', '1')) return PixelFormat::DXT1;
    if (code == fourCC('D', 'X', 'T', '3')) return PixelFormat::DXT3;
    if (code == fourCC('D', 'X', 'T', '5')) return PixelFormat::DXT5;
    return std::nullopt;
}

// Goes from the low byte up, which restores the order in the file, and replaces unprintable bytes
// with '?' so the error text stays readable.
std::string fourCCText(std::uint32_t code)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = char((code >> (8 * i)) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

}  // namespace

std::optional<Image> readDds(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (bytes.size() < magicSize + headerSize) {
        error = "DDS file is truncated: " + std::to_string(bytes.size()) + " bytes, the header alone needs 128";
        return std::nullopt;
    }
    if (readU32(bytes, 0) != fourCC('D', 'D', 'S', ' ')) {
        error = "not a DDS file (no \"DDS \" signature)";
        return std::nullopt;
    }
    if (readU32(bytes, magicSize) != headerSize) {
        error = "DDS header size is " + std::to_string(readU32(bytes, magicSize)) + ", expected 124";
        return std::nullopt;
    }
    const Header h = parseHeader(bytes);
    if (h.width == 0 || h.height == 0 || h.width > maxImageSize || h.height > maxImageSize) {
        error = "DDS size " + std::to_string(h.width) + "x" + std::to_string(h.height) + " is outside 1.." +
                std::to_string(maxImageSize);
        return std::nullopt;
    }
    if (h.caps2 & (caps2CubeMap | caps2Volume)) {
        error = "DDS cube maps and volume textures are not supported";
        return std::nullopt;
    }

    Image image;
    // This flag is tested before the RGB one, so a header that sets both is read as compressed.
    const bool compressed = (h.pixelFlags & pixelFourCC) != 0;
    if (compressed) {
        const auto format = compressedFormat(h.fourCC);
        if (!format) {
            error = "DDS compression \"" + fourCCText(h.fourCC) + "\" is not supported (only DXT1, DXT3, DXT5)";
            return std::nullopt;
        }
        image.format = *format;
    } else if ((h.pixelFlags & pixelRgb) && h.bitCount == 32) {
        // Alpha counts only if the flag is set and the mask has bits; otherwise the image becomes
        // BGRX8.
        const bool hasAlpha = (h.pixelFlags & pixelAlphaPixels) && h.alphaMask != 0;
        image.format = hasAlpha ? PixelFormat::BGRA8 : PixelFormat::BGRX8;
    } else if (h.pixelFlags & pixelRgb) {
        error = "DDS RGB format has " + std::to_string(h.bitCount) + " bits per pixel; only 32 are supported";
        return std::nullopt;
    } else {
        error = "DDS pixel format is neither RGB nor DXT1/3/5 (luminance, alpha-only and YUV are not supported)";
        return std::nullopt;
    }

    const std::uint32_t declaredLevels = (h.flags & flagMipMapCount) ? std::max(1u, h.mipMapCount) : 1u;
    // The count in the file is capped at the full chain, so an exaggerated number cannot add
    // repeated 1x1 levels: a 256x128 image gets at most 9.
    const std::uint32_t levelCount = std::min(declaredLevels, fullMipCount(h.width, h.height));
    const Channel red(h.redMask), green(h.greenMask), blue(h.blueMask);
    // A zero mask for BGRX8 makes extract return its fallback, so the fourth byte becomes 0xFF
    // whatever the file holds there.
    const Channel alpha(image.format == PixelFormat::BGRA8 ? h.alphaMask : 0);

    std::size_t offset = magicSize + headerSize;
    std::uint32_t width = h.width, height = h.height;
    for (std::uint32_t i = 0; i < levelCount; ++i) {
        const std::size_t size = levelBytes(image.format, width, height);
        // The subtraction cannot wrap: offset starts at 128, which the first check covers, and
        // grows only by sizes that passed this test.
        if (bytes.size() - offset < size) {
            error = "DDS file is truncated in mip level " + std::to_string(i) + " (" + std::to_string(width) + "x" +
                    std::to_string(height) + "): needs " + std::to_string(size) + " bytes, " +
                    std::to_string(bytes.size() - offset) + " left";
            return std::nullopt;
        }
        MipLevel level;
        level.width = width;
        level.height = height;
        const auto source = bytes.subspan(offset, size);
        if (compressed) {
            level.data.assign(source.begin(), source.end());
        } else {
            level.data.resize(size);
            // Source and destination both use 4 bytes per pixel, so p indexes both.
            for (std::size_t p = 0; p < size; p += 4) {
                const std::uint32_t pixel = readU32(source, p);
                level.data[p + 0] = blue.extract(pixel, 0);
                level.data[p + 1] = green.extract(pixel, 0);
                level.data[p + 2] = red.extract(pixel, 0);
                level.data[p + 3] = alpha.extract(pixel, 0xFF);
            }
        }
        image.levels.push_back(std::move(level));
        offset += size;
        // Sides are halved rounding down but never below 1, so 5x1 is followed by 2x1 and then
        // 1x1.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }

    if (!compressed && !completeMipChain(image, error)) {
        return std::nullopt;
    }
    return image;
}

}  // namespace vorna::image
