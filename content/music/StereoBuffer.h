/*
 * Holds stereo audio as two sample vectors, counting frames by left alone.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace vorna::music {

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
};

}  // namespace vorna::music
