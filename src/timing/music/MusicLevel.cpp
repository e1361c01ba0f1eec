#include "timing/music/MusicLevel.h"

namespace vorna {

MusicLevel::MusicLevel() : analyser_(bins) {}

float MusicLevel::measure(std::span<const float> window)
{
    analyser_.analyse(window, 2, 0, left_);
    analyser_.analyse(window, 2, 1, right_);
    return combine(left_, right_);
}

float MusicLevel::combine(std::span<const float, bins> left, std::span<const float, bins> right)
{
    long double sum = 0.0L;
    for (std::size_t i = 0; i + 1 < bins; ++i) {
        sum += static_cast<long double>(left[i]) + static_cast<long double>(right[i]);
    }
    return static_cast<float>(sum * 0.00390625L * 40.0L);
}

}  // namespace vorna
