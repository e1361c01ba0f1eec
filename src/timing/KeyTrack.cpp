/*
 * Evaluates curves made of cubic Bezier segments. Keys are appended, finalize() derives control
 * points, and evaluation finds the segment for a time, scales the time to that segment and calls
 * bezier(). Both curve types share this search and its cursor, but differ in which key supplies
 * the third control point.
 */
#include "timing/KeyTrack.h"

namespace vorna {

using math::Vector3;

Vector3 bezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u)
{
    // Coefficients of the expanded polynomial: u = 0 leaves p0, and u = 1 gives a + b + c + p0 =
    // p3.
    const Vector3 c = 3.0f * (p1 - p0);
    const Vector3 b = 3.0f * (p2 - p1) - c;
    const Vector3 a = p3 - p0 - c - b;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return a * u3 + b * u2 + c * u + p0;
}

void KeyTrack::addKey(float time, float x, float y, float z, float tx, float ty, float tz)
{
    const Vector3 value{x, y, z};
    const Vector3 tangent{tx, ty, tz};
    appendKey({value, value + tangent, value - tangent, time});
}

void KeyTrack::appendKey(const Key& key)
{
    keys_.push_back(key);
    ++keyCount_;
}

void KeyTrack::finalize()
{
    for (int j = 1; j < keyCount_; ++j) {
        const Key& previous = keys_[j - 1];
        Key& key = keys_[j];
        const float previousLength = math::length(previous.outControl - previous.value);
        key.inControl = key.value - previousLength * math::normalize(key.outControl - key.value);
    }
}

Vector3 KeyTrack::segment(int k, float time, ThirdControl third) const
{
    const Key& from = keys_[k];
    const Key& to = keys_[k + 1];
    const float u = (time - from.time) / (to.time - from.time);
    const Vector3 p2 = third == ThirdControl::NextKey ? to.inControl : from.inControl;
    return bezier(from.value, from.outControl, p2, to.value, u);
}

Vector3 KeyTrack::evaluateFromCursor(float time, ThirdControl third)
{
    if (keyCount_ < 2) {
        return {};
    }
    // A key's own time selects the segment it starts, so the value there is the key's value.
    while (cursor_ < keyCount_ - 1 && !(time < keys_[cursor_ + 1].time)) {
        ++cursor_;
    }
    if (cursor_ >= keyCount_ - 1) {
        return keys_[keyCount_ - 1].value;
    }
    return segment(cursor_, time, third);
}

Vector3 KeyTrack::evaluate(float time)
{
    // The cursor stays where this search ends, so a following evaluateForward() continues from
    // there.
    cursor_ = 0;
    return evaluateFromCursor(time, ThirdControl::NextKey);
}

Vector3 KeyTrack::evaluateForward(float time) { return evaluateFromCursor(time, ThirdControl::NextKey); }

void SplinePath::addPoint(float time, float x, float y, float z)
{
    // Placeholders until finalize() derives the real control points.
    const Vector3 unset{1000.0f, 1000.0f, 1000.0f};
    appendKey({{x, y, z}, unset, unset, time});
}

void SplinePath::finalize()
{
    const int n = keyCount_;
    pointCount_ = n;
    if (n < 2) {
        return;
    }
    auto point = [this](int i) { return keys_[i].value; };
    if (n == 2) {
        const Vector3 third = (point(1) - point(0)) * (1.0f / 3.0f);
        keys_[0].outControl = point(0) + third;
        keys_[0].inControl = point(1) - third;
        return;
    }

    constexpr float tangentScale = 0.35f;
    constexpr float twoThirds = 0.6666667f;
    Vector3 firstInnerTangent;
    // For points at x = 0, 10 and 20 the tangent is 3.5 long, which puts the controls around the
    // middle point at 7.67 and 12.33. They lie on one line through the point, so the path has no
    // kink there.
    for (int i = 1; i <= n - 2; ++i) {
        const Vector3 direction = math::normalize(point(i + 1) - point(i - 1));
        const Vector3 tangent = tangentScale * math::length(point(i + 1) - point(i)) * direction;
        if (i == 1) {
            firstInnerTangent = tangent;
        }
        keys_[i - 1].inControl = point(i) - twoThirds * tangent;
        keys_[i].outControl = point(i) + twoThirds * tangent;
    }
    // The loop does not reach these two controls; left as placeholders, they would pull the first
    // and last segments far off the path.
    keys_[0].outControl = point(0) + math::normalize(point(1) - point(0)) - 0.5f * firstInnerTangent;
    keys_[n - 2].inControl = point(n - 1) - math::normalize(point(n - 1));
}

Vector3 SplinePath::evaluate(float time)
{
    // This hides the base evaluate() without being virtual, so call it on a SplinePath, not
    // through a KeyTrack reference.
    cursor_ = 0;
    return evaluateFromCursor(time, ThirdControl::SameKey);
}

Vector3 SplinePath::sideVector(float time)
{
    const Vector3 a = evaluate(time);
    const Vector3 b = evaluate(time + 0.5f / static_cast<float>(pointCount_));
    // Perpendicular both to the step between the two samples and to the line from the origin to
    // their midpoint. With 200 points the samples are 0.0025 apart in time.
    return math::normalize(math::cross(b - a, a + b));
}

}  // namespace vorna
