/*
 * Builds smaller mip levels by averaging the texels each new texel covers. footprints works out
 * the coverage along one axis, and boxFilter combines a column and a row footprint for every
 * output texel. completeMipChain appends new levels and filterMipLevels recomputes existing ones;
 * both call checkFilterable first and then take each level from the one directly above it.
 */
#include "platform/image/MipChain.h"

#include <algorithm>
#include <cmath>

namespace vorna::image {

namespace {

// The source texels under one destination texel along one axis, with their coverage weights
// (summing to 1).
struct Footprint {
    // Entry i of weights belongs to source texel first + i.
    std::uint32_t first = 0;
    std::vector<double> weights;
};

// Reducing 5 texels to 2 gives a scale of 2.5: the first footprint starts at 0 with weights 0.4,
// 0.4, 0.2, and the second starts at 2 with 0.2, 0.4, 0.4, so the middle texel is shared.
std::vector<Footprint> footprints(std::uint32_t sourceSize, std::uint32_t destinationSize)
{
    std::vector<Footprint> result(destinationSize);
    const double scale = double(sourceSize) / double(destinationSize);
    for (std::uint32_t d = 0; d < destinationSize; ++d) {
        const double begin = d * scale;
        const double end = (d + 1) * scale;
        Footprint& footprint = result[d];
        footprint.first = std::uint32_t(std::floor(begin));
        // The test against sourceSize keeps the index in range even if rounding puts end slightly
        // past the last texel.
        for (std::uint32_t s = footprint.first; s < sourceSize && double(s) < end; ++s) {
            const double covered = std::min(end, double(s + 1)) - std::max(begin, double(s));
            footprint.weights.push_back(covered / scale);
        }
    }
    return result;
}

MipLevel emptyLevel(std::uint32_t width, std::uint32_t height)
{
    MipLevel level;
    level.width = width;
    level.height = height;
    level.data.resize(std::size_t(width) * height * 4);
    return level;
}

}  // namespace

// The longer side decides, because the shorter one just stays at 1: 256x64 gives 9 levels.
std::uint32_t fullMipCount(std::uint32_t width, std::uint32_t height)
{
    std::uint32_t count = 1;
    for (std::uint32_t size = std::max(width, height); size > 1; size /= 2) {
        ++count;
    }
    return count;
}

bool canFilter(PixelFormat format)
{
    return format == PixelFormat::BGRA8 || format == PixelFormat::BGRX8;
}

// Both weight lists sum to 1, so their products do too and brightness is kept. Source texels must
// be 4 bytes each; the channels are averaged independently, without weighting colour by alpha.
MipLevel boxFilter(const MipLevel& source, std::uint32_t width, std::uint32_t height, PixelFormat format)
{
    const auto columns = footprints(source.width, width);
    const auto rows = footprints(source.height, height);
    MipLevel result = emptyLevel(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            double sum[4] = {};
            for (std::size_t j = 0; j < rows[y].weights.size(); ++j) {
                const std::uint32_t sy = rows[y].first + std::uint32_t(j);
                for (std::size_t i = 0; i < columns[x].weights.size(); ++i) {
                    const std::uint32_t sx = columns[x].first + std::uint32_t(i);
                    const double weight = rows[y].weights[j] * columns[x].weights[i];
                    const std::uint8_t* texel = &source.data[(std::size_t(sy) * source.width + sx) * 4];
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += weight * texel[c];
                    }
                }
            }
            std::uint8_t* out = &result.data[(std::size_t(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) {
                out[c] = std::uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
            }
            // The unused byte of an X format reads as opaque; filtered levels store it that way.
            if (format == PixelFormat::BGRX8) {
                out[3] = 0xFF;
            }
        }
    }
    return result;
}

namespace {

// The test for an empty image must pass before completeMipChain may call back() on the levels.
bool checkFilterable(const Image& image, std::string& error)
{
    if (image.levels.empty()) {
        error = "image has no levels to filter";
        return false;
    }
    if (!canFilter(image.format)) {
        error = "mip levels can only be filtered for 8-bit uncompressed images";
        return false;
    }
    return true;
}

}  // namespace

bool completeMipChain(Image& image, std::string& error)
{
    if (!checkFilterable(image, error)) {
        return false;
    }
    while (image.levels.back().width > 1 || image.levels.back().height > 1) {
        const MipLevel& last = image.levels.back();
        // The new level is finished before it is appended, since push_back may move the vector's
        // storage and leave last dangling.
        MipLevel next = boxFilter(last, std::max(1u, last.width / 2), std::max(1u, last.height / 2), image.format);
        image.levels.push_back(std::move(next));
    }
    return true;
}

bool filterMipLevels(Image& image, std::string& error)
{
    if (!checkFilterable(image, error)) {
        return false;
    }
    // Ascending order matters: each level reads the one above after it was rebuilt, so a change in
    // level 0 reaches the whole chain.
    for (std::size_t i = 1; i < image.levels.size(); ++i) {
        MipLevel& level = image.levels[i];
        level = boxFilter(image.levels[i - 1], level.width, level.height, image.format);
    }
    return true;
}

}  // namespace vorna::image
