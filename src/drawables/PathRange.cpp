#include "drawables/PathRange.h"

namespace vorna {

void PathRange::setVisibleRange(float start, float length)
{
    const int segments = static_cast<int>(countAlongPath_) - 1;
    rangeStart_ = static_cast<int>(start * static_cast<float>(segments));
    rangeCount_ = static_cast<int>(length * static_cast<float>(segments));
    if (rangeStart_ <= 0) {
        rangeStart_ = 1;
    }
    if (rangeStart_ >= segments) {
        rangeStart_ = segments;
    }
    if (rangeStart_ + rangeCount_ >= segments) {
        rangeCount_ = segments - rangeStart_;
    }
    // A negative length (or a path too short to have a drawable segment) draws nothing rather
    // than wrapping to a huge primitive count.
    if (rangeCount_ < 0) {
        rangeCount_ = 0;
    }
}

}  // namespace vorna
