#pragma once

#include "platform/math/Vector.h"

#include <vector>

namespace vorna {

// One key of a piecewise cubic Bezier curve: its value, the second control point of the
// segment it starts, a third control point (whose segment depends on the track type) and time.
struct Key {
    math::Vector3 value;
    math::Vector3 outControl;
    math::Vector3 inControl;
    float time = 0.0f;
};

// A curve of three-component values over time, keyed with explicit tangents. Keys must be added
// in increasing time order; scalar curves use the x component.
class KeyTrack {
public:
    // Appends a key whose tangent (tx, ty, tz) gives both control points around the value.
    void addKey(float time, float x, float y, float z, float tx, float ty, float tz);
    void appendKey(const Key& key);
    // Gives every key after the first an incoming tangent with its own direction and the length
    // of the previous key's outgoing tangent. Call once after the last key.
    void finalize();

    // Value at `time`, searching from the first key. Holds the last value after the last key and
    // extrapolates the first segment before the first key; (0, 0, 0) with fewer than two keys.
    math::Vector3 evaluate(float time);
    // Like evaluate, but the segment search continues from the previous call, for times that
    // never decrease. An earlier time is extrapolated on the current segment.
    math::Vector3 evaluateForward(float time);
    // Lets evaluateForward start again from the first key, for times that start over.
    void rewind() { cursor_ = 0; }

    int keyCount() const { return keyCount_; }
    int cursor() const { return cursor_; }
    const std::vector<Key>& keys() const { return keys_; }

protected:
    // Which key holds the third control point of segment k.
    enum class ThirdControl { NextKey, SameKey };

    math::Vector3 evaluateFromCursor(float time, ThirdControl third);
    math::Vector3 segment(int k, float time, ThirdControl third) const;

    std::vector<Key> keys_;
    int keyCount_ = 0;
    int cursor_ = 0;
};

// A path through bare points whose tangents are derived by finalize(). The third control point
// of each segment is stored on the segment's first key.
class SplinePath : public KeyTrack {
public:
    void addPoint(float time, float x, float y, float z);
    // Derives all control points. Three or more points give the smooth path; two give a
    // straight segment; fewer leave nothing to derive.
    void finalize();
    math::Vector3 evaluate(float time);
    // A unit vector across the path at `time`, for orienting what follows the path.
    math::Vector3 sideVector(float time);

    int pointCount() const { return pointCount_; }

private:
    int pointCount_ = 0;
};

// The segment formula shared by every curve: the cubic Bezier through p0 and p3 at parameter u,
// in single precision.
math::Vector3 bezier(math::Vector3 p0, math::Vector3 p1, math::Vector3 p2, math::Vector3 p3, float u);

}  // namespace vorna
