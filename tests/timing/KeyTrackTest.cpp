#include "timing/KeyTrack.h"

#include <gtest/gtest.h>

using vorna::KeyTrack;
using vorna::SplinePath;
using vorna::math::Vector3;

namespace {

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(KeyTrack, FewerThanTwoKeysEvaluateToZero)
{
    KeyTrack empty;
    expectNear(empty.evaluate(3.0f), {});
    KeyTrack single;
    single.addKey(0.0f, 5.0f, 6.0f, 7.0f, 1.0f, 1.0f, 1.0f);
    single.finalize();
    expectNear(single.evaluate(0.0f), {});
    expectNear(single.evaluate(10.0f), {});
}

TEST(KeyTrack, FlatTangentsGiveAnEaseThatHoldsItsEnds)
{
    KeyTrack track;
    track.addKey(0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.addKey(4.0f, 8.0f, 10.0f, -4.0f, 0.0f, 0.0f, 0.0f);
    track.addKey(6.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.finalize();

    struct Case {
        float time;
        Vector3 value;
    };
    const Case cases[] = {
        {0.0f, {0, 10, 0}},
        {1.0f, {8 * 0.15625f, 10, -4 * 0.15625f}},  // 3u^2 - 2u^3 at u = 1/4
        {2.0f, {4, 10, -2}},                        // the midpoint
        {4.0f, {8, 10, -4}},                        // a key's own time selects its segment
        {6.0f, {2, 0, 0}},
        {100.0f, {2, 0, 0}},  // held after the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        expectNear(track.evaluate(c.time), c.value);
    }
    // Before the first key the first segment is extrapolated (u = -1: 3 + 2 = 5 times the step).
    expectNear(track.evaluate(-4.0f), {8 * 5.0f, 10, -4 * 5.0f});
}

TEST(KeyTrack, FinalizeGivesIncomingTangentsTheOwnDirectionAndThePreviousLength)
{
    KeyTrack track;
    track.addKey(0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 4.0f, 0.0f);  // outgoing tangent of length 5
    track.addKey(1.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f);  // own direction +Z
    track.addKey(2.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);  // zero tangent stays zero
    track.finalize();
    const auto& keys = track.keys();
    expectNear(keys[0].inControl, {-3, -4, 0});  // untouched
    expectNear(keys[1].inControl, {10, 0, -5});
    expectNear(keys[2].inControl, {20, 0, 0});
}

TEST(KeyTrack, SegmentsAreCubicBezierCurves)
{
    KeyTrack track;
    track.addKey(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    track.addKey(2.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    track.finalize();
    // Control points 0, 1, 2, 3 on x: a straight line at constant speed.
    expectNear(track.evaluate(0.5f), {0.75f, 0, 0});
    expectNear(track.evaluate(1.5f), {2.25f, 0, 0});
}

// The evenly spaced control points above lie on a line, where any interpolation would pass. Off
// the line and at u = 1/4 the weights (1-u)^3, 3u(1-u)^2, 3u^2(1-u), u^3 are 27/64, 27/64, 9/64
// and 1/64: x = (27 * 1 + 9 * 3 + 4) / 64 = 0.90625, y = (27 * 2 + 9 * 2) / 64 = 1.125 and
// z = (27 * 1 + 5) / 64 = 0.5. Exchanging the inner control points would give x = 1.46875.
TEST(KeyTrack, BezierWeighsItsControlPointsByTheBernsteinPolynomials)
{
    const Vector3 p0{0, 0, 1}, p1{1, 2, 0}, p2{3, 2, 0}, p3{4, 0, 5};
    expectNear(vorna::bezier(p0, p1, p2, p3, 0.25f), {0.90625f, 1.125f, 0.5f});
    expectNear(vorna::bezier(p0, p1, p2, p3, 0.0f), p0);
    expectNear(vorna::bezier(p0, p1, p2, p3, 1.0f), p3);
}

TEST(KeyTrack, ForwardEvaluationKeepsItsSegment)
{
    KeyTrack track;
    track.addKey(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.addKey(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.addKey(2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    track.finalize();
    expectNear(track.evaluateForward(1.5f), {1, 0, 0});
    // Going back in time stays on the second segment: its constant value, not the first ramp.
    expectNear(track.evaluateForward(0.5f), {1, 0, 0});
    expectNear(track.evaluate(0.5f), {0.5f, 0, 0});
    // Past the last key the forward evaluation holds the end value, also on later calls.
    expectNear(track.evaluateForward(5.0f), {1, 0, 0});
    expectNear(track.evaluateForward(6.0f), {1, 0, 0});
}

TEST(SplinePath, PassesThroughEveryPointAtItsTime)
{
    SplinePath path;
    const Vector3 points[] = {{0, 0, 0}, {4, 2, 1}, {8, -1, 3}, {9, 5, 5}};
    const float times[] = {0.0f, 0.3f, 0.7f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        path.addPoint(times[i], points[i].x, points[i].y, points[i].z);
    }
    path.finalize();
    EXPECT_EQ(path.pointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectNear(path.evaluate(times[i]), points[i]);
    }
}

TEST(SplinePath, DerivedControlPointsFollowTheSmoothingRule)
{
    SplinePath path;
    path.addPoint(0.0f, 0.0f, 0.0f, 0.0f);
    path.addPoint(0.5f, 10.0f, 0.0f, 0.0f);
    path.addPoint(1.0f, 20.0f, 0.0f, 0.0f);
    path.finalize();
    const auto& keys = path.keys();
    // Inner tangent: 0.35 * |P2 - P1| * unit(P2 - P0) = (3.5, 0, 0); two thirds of it around P1.
    expectNear(keys[0].inControl, {10 - 0.6666667f * 3.5f, 0, 0});
    expectNear(keys[1].outControl, {10 + 0.6666667f * 3.5f, 0, 0});
    // Start: P0 + unit(P1 - P0) - 0.5 * T1.
    expectNear(keys[0].outControl, {1 - 1.75f, 0, 0});
    // End: the last point minus its own unit vector from the origin.
    expectNear(keys[1].inControl, {19, 0, 0});
}

TEST(SplinePath, SideVectorIsAUnitVectorAcrossTheDirectionOfTravel)
{
    SplinePath path;
    path.addPoint(0.0f, 10.0f, 0.0f, 0.0f);
    path.addPoint(0.5f, 0.0f, 10.0f, 1.0f);
    path.addPoint(1.0f, -10.0f, 0.0f, 2.0f);
    path.finalize();
    for (float t : {0.1f, 0.4f, 0.6f}) {
        SCOPED_TRACE(t);
        const Vector3 a = path.evaluate(t);
        const Vector3 b = path.evaluate(t + 0.5f / 3.0f);
        const Vector3 side = path.sideVector(t);
        EXPECT_NEAR(vorna::math::length(side), 1.0f, 1e-5f);
        EXPECT_NEAR(vorna::math::dot(side, vorna::math::normalize(b - a)), 0.0f, 1e-5f);
    }
}

TEST(SplinePath, TwoPointsMakeAStraightSegment)
{
    SplinePath path;
    path.addPoint(0.0f, 0.0f, 0.0f, 0.0f);
    path.addPoint(1.0f, 3.0f, 6.0f, 0.0f);
    path.finalize();
    expectNear(path.evaluate(0.5f), {1.5f, 3.0f, 0.0f});
}
