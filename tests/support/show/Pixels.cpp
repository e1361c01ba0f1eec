/*
 * Reduces pictures to single numbers that tests can compare with thresholds or with each other.
 */
#include "Pixels.h"

#include <algorithm>

namespace vorna::test {

std::size_t litPixels(const std::vector<std::uint8_t>& rgba)
{
    std::size_t lit = 0;
    // Stops before an incomplete last pixel, and at once on an empty buffer.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) > 8 ? 1 : 0;
    }
    return lit;
}

double meanBrightness(const image::Image& picture, double x0, double y0, double x1, double y1)
{
    const image::MipLevel& level = picture.levels.front();
    double sum = 0;
    std::size_t count = 0;
    // Bounds truncate and the end is excluded, so neighbouring boxes share no pixels: at width
    // 160, 0 to 0.5 covers columns 0 to 79. The box must hold at least one pixel, as the count
    // divides the sum.
    for (auto y = static_cast<std::uint32_t>(y0 * level.height); y < static_cast<std::uint32_t>(y1 * level.height);
         ++y) {
        for (auto x = static_cast<std::uint32_t>(x0 * level.width); x < static_cast<std::uint32_t>(x1 * level.width);
             ++x) {
            const std::uint8_t* p = &level.data[(std::size_t(y) * level.width + x) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    }
    return sum / static_cast<double>(count);
}

std::size_t differingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size());
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

}  // namespace vorna::test
