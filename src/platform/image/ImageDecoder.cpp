/*
 * Recognises an image by its leading bytes, not by a file name, and hands it to the matching
 * decoder. decodeImage passes DDS data to readDds, while PNG and JPEG share decodeWithStb. That
 * path has stb_image expand the picture to four channels, reorders them to B, G, R, A and lets
 * completeMipChain add the smaller levels.
 */
#include "platform/image/ImageDecoder.h"

#include "platform/image/DdsReader.h"
#include "platform/image/ImageLimits.h"
#include "platform/image/MipChain.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace vorna::image {

namespace {

// The size is compared first, so std::equal does not run past the end of a short input.
bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::optional<Image> decodeWithStb(std::span<const std::uint8_t> bytes, const char* kind, std::string& error)
{
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > std::size_t(INT_MAX)) {
        error = std::string(kind) + " file is too large";
        return std::nullopt;
    }
    const int length = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Only the header is examined here, so the size limit applies before memory for the pixels is
    // requested.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = std::string(kind) + " header is unreadable: " + stbi_failure_reason();
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || std::uint32_t(width) > maxImageSize || std::uint32_t(height) > maxImageSize) {
        error = std::string(kind) + " size " + std::to_string(width) + "x" + std::to_string(height) +
                " is outside 1.." + std::to_string(maxImageSize);
        return std::nullopt;
    }
    // The final 4 forces RGBA output, while channels still receives the count found in the file.
    // The deleter frees the buffer on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        error = std::string(kind) + " data is corrupt: " + stbi_failure_reason();
        return std::nullopt;
    }

    Image image;
    // In stb_image's counts 2 is grey with alpha and 4 is RGBA; 1 and 3 carry no alpha.
    const bool hasAlpha = channels == 2 || channels == 4;
    image.format = hasAlpha ? PixelFormat::BGRA8 : PixelFormat::BGRX8;
    MipLevel level;
    level.width = std::uint32_t(width);
    level.height = std::uint32_t(height);
    level.data.resize(std::size_t(width) * std::size_t(height) * 4);
    const stbi_uc* rgba = pixels.get();
    for (std::size_t p = 0; p < level.data.size(); p += 4) {
        level.data[p + 0] = rgba[p + 2];
        level.data[p + 1] = rgba[p + 1];
        level.data[p + 2] = rgba[p + 0];
        level.data[p + 3] = hasAlpha ? rgba[p + 3] : 0xFF;
    }
    image.levels.push_back(std::move(level));
    if (!completeMipChain(image, error)) {
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (startsWith(bytes, {'D', 'D', 'S', ' '})) {
        return readDds(bytes, error);
    }
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        return decodeWithStb(bytes, "PNG", error);
    }
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) {
        return decodeWithStb(bytes, "JPEG", error);
    }
    error = "unrecognised image format (not PNG, JPEG or DDS)";
    return std::nullopt;
}

}  // namespace vorna::image
