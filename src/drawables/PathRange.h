#pragma once

#include <cstdint>

namespace vorna {

// The part of something built along a path that is drawn: a run of segments between
// consecutive rings or points. Revealing a drawable changes only this range, never its buffers.
class PathRange {
public:
    // `countAlongPath` rings or points, so one segment fewer.
    explicit PathRange(std::uint32_t countAlongPath) : countAlongPath_(countAlongPath) {}

    // Fractions of the segments: the first drawn and how many. Segment 0 is never drawn (a pipe
    // keeps its closing triangles there), so at most all segments but one are drawn.
    void setVisibleRange(float start, float length);

    int rangeStart() const { return rangeStart_; }
    int rangeCount() const { return rangeCount_; }

private:
    std::uint32_t countAlongPath_;
    int rangeStart_ = 0;
    int rangeCount_ = 0;
};

}  // namespace vorna
