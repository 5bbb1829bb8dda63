/*
 * Checks how paths are built from lines, arcs, rounded boxes and line arrows. The helpers copy a
 * path's linked segments into vectors, so the tests can compare segment kinds, counts and points
 * without walking the list. Arcs are judged by sampling their Bézier pieces and measuring how far
 * they stray from the true ellipse. Coordinates have y pointing down, so positive angles turn
 * clockwise on the page.
 */
#include "llib/graphics/LGraphicsPath.h"
#include "llib/graphics/LPaintSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A copy of one path segment that stays usable without the path. A Bézier holds two control points
// and an end point; its start is the end of the segment before.
struct Segment {
    int kind;
    std::vector<LGraphicsPathPoint> points;
};

std::vector<Segment> Segments(const LGraphicsPath& path) {
    std::vector<Segment> out;
    for (const LGraphicsPathSegment* s = path.GetFirstSegment(); s; s = s->pNext)
        out.push_back({s->GetKind(), std::vector<LGraphicsPathPoint>(
                                         s->GetPoints(), s->GetPoints() + s->GetPointCount())});
    return out;
}

// Every point the path passes through or steers by, in order.
std::vector<LGraphicsPathPoint> AllPoints(const LGraphicsPath& path) {
    std::vector<LGraphicsPathPoint> out;
    for (const Segment& s : Segments(path))
        out.insert(out.end(), s.points.begin(), s.points.end());
    return out;
}

// The point on a cubic Bézier at t.
LGraphicsPathPoint BezierAt(LGraphicsPathPoint p0, LGraphicsPathPoint c1, LGraphicsPathPoint c2,
                            LGraphicsPathPoint p3, double t) {
    // The four weights add up to 1 for every t. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {float(a * p0.x + b * c1.x + c * c2.x + d * p3.x),
            float(a * p0.y + b * c1.y + c * c2.y + d * p3.y)};
}

// The end points of the arc's pieces, and the largest distance of any curve point from
// the ellipse (x - cx)² / rx² + (y - cy)² / ry² = 1, in units of the radius.
double ArcError(const LGraphicsPath& path, double cx, double cy, double rx, double ry) {
    std::vector<Segment> segments = Segments(path);
    // Carries the end of the previous segment, since a Bézier does not store its own start.
    // Segments of other kinds need at least one point, so a path with a closed figure must not be
    // passed in.
    LGraphicsPathPoint current;
    double worst = 0;
    for (const Segment& s : segments) {
        if (s.kind != kLPathBezier) {
            current = s.points.back();
            continue;
        }
        // Steps of 0.125 are exact in binary, so the loop takes nine samples and reaches t = 1
        // itself.
        for (double t = 0; t <= 1.0; t += 0.125) {
            LGraphicsPathPoint p = BezierAt(current, s.points[0], s.points[1], s.points[2], t);
            // Dividing by the radii maps the ellipse onto the unit circle, where a point on the
            // curve has r = 1.
            double r = std::hypot((p.x - cx) / rx, (p.y - cy) / ry);
            worst = std::max(worst, std::fabs(r - 1));
        }
        current = s.points[2];
    }
    return worst;
}

int CountKind(const LGraphicsPath& path, int kind) {
    int n = 0;
    for (const Segment& s : Segments(path))
        n += s.kind == kind;
    return n;
}

void ExpectPoint(LGraphicsPathPoint p, float x, float y, const char* what) {
    EXPECT_NEAR(p.x, x, 1e-3) << what;
    EXPECT_NEAR(p.y, y, 1e-3) << what;
}

} // namespace

// A count that does not fit returns false, yet the points that do fit are kept. A line keeps 1 of
// 2, and Béziers keep whole groups of three, so 7 points leave 6. Closing segments and unknown
// kinds such as 42 hold none.
TEST(LGraphicsPathSegment, SetPointsKeepsWhatTheKindHolds) {
    LGraphicsPathPoint seven[7] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    struct Case {
        int kind;
        size_t count;
        bool fits;
        size_t kept;
    } cases[] = {
        {kLPathMoveTo, 1, true, 1},  {kLPathLineTo, 2, false, 1}, {kLPathBezier, 3, true, 3},
        {kLPathBezier, 7, false, 6}, {kLPathBeziers, 6, true, 6}, {kLPathLines, 7, true, 7},
        {kLPathClose, 2, false, 0},  {42, 3, false, 0},
    };
    for (const Case& c : cases) {
        LGraphicsPathSegment segment(c.kind);
        EXPECT_EQ(segment.SetPoints(seven, c.count), c.fits) << c.kind << " " << c.count;
        EXPECT_EQ(segment.GetPointCount(), c.kept) << c.kind << " " << c.count;
    }
    LGraphicsPathSegment lines(kLPathLines);
    lines.SetPoints(seven, 3);
    // A null pointer or a count of zero is refused and leaves the three points set before in
    // place.
    EXPECT_FALSE(lines.SetPoints(nullptr, 3));
    EXPECT_FALSE(lines.SetPoints(seven, 0));
    EXPECT_EQ(lines.GetPointCount(), 3u);
}

TEST(LGraphicsPath, LinesMoveFirstThenContinue) {
    LGraphicsPath path;
    EXPECT_FALSE(path.HasCurrentPoint());
    // With no current point, the first line becomes a move and a line. The second finds one, so
    // both its points go into a single lines segment that also joins it to the first.
    path.AddLine(1, 2, 3, 4);
    path.AddLine(5, 6, 7, 8);
    LGraphicsPathPoint one[1] = {{9, 9}};
    path.AddLines(one, 1); // fewer than two points: nothing
    LGraphicsPathPoint three[3] = {{10, 10}, {11, 11}, {12, 12}};
    path.AddLines(three, 3);
    std::vector<Segment> s = Segments(path);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].kind, kLPathMoveTo);
    EXPECT_EQ(s[1].kind, kLPathLineTo);
    EXPECT_EQ(s[2].kind, kLPathLines);
    EXPECT_EQ(s[2].points.size(), 2u);
    EXPECT_EQ(s[3].kind, kLPathLines);
    EXPECT_EQ(s[3].points.size(), 3u);
    EXPECT_TRUE(path.HasCurrentPoint());

    LGraphicsPath fresh;
    // On an empty path the first point is spent on the move, which leaves two of the three for the
    // lines segment.
    fresh.AddLines(three, 3);
    fresh.CloseFigure();
    s = Segments(fresh);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].kind, kLPathMoveTo);
    EXPECT_EQ(s[1].points.size(), 2u);
    EXPECT_EQ(s[2].kind, kLPathClose);
    EXPECT_TRUE(s[2].points.empty());
}

// A piece covers at most 45 degrees, so 100 degrees needs three. Sweeps beyond a full turn either
// way are cut to 360 degrees and give eight pieces, and a sweep of 0 adds no curve.
TEST(LGraphicsPath, ArcPiecesFollowTheSweep) {
    struct Case {
        float sweep;
        int pieces;
    } cases[] = {{0, 0}, {90, 2}, {-90, 2}, {100, 3}, {360, 8}, {400, 8}, {-400, 8}, {1, 1}};
    for (const Case& c : cases) {
        LGraphicsPath path;
        path.AddArc(0, 0, 100, 60, 30, c.sweep, 0);
        EXPECT_EQ(CountKind(path, kLPathBezier), c.pieces) << c.sweep;
        if (c.pieces > 0) {
            // The error is relative to the radius: 1e-3 is 0.05 units along the 50-unit axis.
            EXPECT_LT(ArcError(path, 50, 30, 50, 30), 1e-3) << c.sweep;
        }
    }
}

TEST(LGraphicsPath, ArcEndsWhereTheRaysMeetTheEllipse) {
    LGraphicsPath quarter;
    quarter.AddArc(0, 0, 100, 100, 0, 90, 0);
    std::vector<LGraphicsPathPoint> p = AllPoints(quarter);
    ExpectPoint(p.front(), 100, 50, "start");
    ExpectPoint(p.back(), 50, 100, "end (y down)");

    // On a flat ellipse the ray at 45 degrees meets it at (rx ry / d, rx ry / d).
    LGraphicsPath flat;
    flat.AddArc(0, 0, 200, 100, 0, 45, 0);
    // Here d is about 111.8, so the end lies 44.72 from the centre on both axes, at (144.72,
    // 94.72). Using 45 degrees as the ellipse's parameter instead would give (170.71, 85.36),
    // which is not on the ray.
    double d = std::hypot(100.0, 50.0);
    ExpectPoint(AllPoints(flat).back(), float(100 + 100 * 50 / d), float(50 + 100 * 50 / d),
                "ray at 45");

    // A negative start counts from 360; a negative sweep runs the other way.
    LGraphicsPath back;
    back.AddArc(0, 0, 100, 100, -90, -90, 0);
    p = AllPoints(back);
    ExpectPoint(p.front(), 50, 0, "start at 270");
    ExpectPoint(p.back(), 0, 50, "end at 180");

    // Rotation turns the ellipse about its centre.
    LGraphicsPath turned;
    // Unrotated, the arc would start at (200, 50), 100 to the right of the centre (100, 50). A
    // quarter turn moves that to 100 below it.
    turned.AddArc(0, 0, 200, 100, 0, 90, 90);
    ExpectPoint(AllPoints(turned).front(), 100, 150, "turned start");
}

TEST(LGraphicsPath, DegenerateEllipseCollapsesWithoutDividingByZero) {
    LGraphicsPath path;
    // With no height the ellipse has no usable radius on one axis. The 180 degrees still give four
    // pieces, but every point falls on the right end of the box, 10 + 40 = 50.
    path.AddArc(10, 20, 40, 0, 30, 180, 0);
    EXPECT_EQ(CountKind(path, kLPathBezier), 4);
    for (LGraphicsPathPoint p : AllPoints(path))
        ExpectPoint(p, 50, 20, "degenerate");
}

TEST(LGraphicsPath, RoundedBoxOutline) {
    LGraphicsPath plain;
    // The four edges each bring their own start and end, so corners appear twice: 8 points in one
    // move, one line and three lines segments. The outline ends on its first point without a
    // closing segment.
    LPaintSurface::GetRoundedBoxPath(plain, 10, 20, 100, 50, 8, false, false, false, false);
    std::vector<Segment> s = Segments(plain);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(CountKind(plain, kLPathBezier), 0);
    std::vector<LGraphicsPathPoint> expected = {{10, 20},  {110, 20}, {110, 20}, {110, 70},
                                                {110, 70}, {10, 70},  {10, 70},  {10, 20}};
    EXPECT_EQ(AllPoints(plain), expected);

    // Every corner rounded: two 45-degree pieces each, every curve point on its circle.
    LGraphicsPath round;
    LPaintSurface::GetRoundedBoxPath(round, 0, 0, 100, 50, 10, true, true, true, true);
    EXPECT_EQ(CountKind(round, kLPathBezier), 8);
    std::vector<LGraphicsPathPoint> p = AllPoints(round);
    ExpectPoint(p.front(), 10, 0, "top edge starts after the corner");
    ExpectPoint(p.back(), 10, 0, "top-left arc closes the outline");
    // The list includes the control points, so not even these may leave the box; the slack is for
    // float rounding.
    for (LGraphicsPathPoint q : p) {
        EXPECT_GE(q.x, -1e-3);
        EXPECT_LE(q.x, 100 + 1e-3);
        EXPECT_GE(q.y, -1e-3);
        EXPECT_LE(q.y, 50 + 1e-3);
    }

    // Only the top-right corner rounded.
    LGraphicsPath one;
    // The second flag is the top-right corner. The top edge then ends at 100 - 10 = 90, and the
    // single arc takes two pieces.
    LPaintSurface::GetRoundedBoxPath(one, 0, 0, 100, 50, 10, false, true, false, false);
    EXPECT_EQ(CountKind(one, kLPathBezier), 2);
    p = AllPoints(one);
    ExpectPoint(p[0], 0, 0, "square top-left");
    ExpectPoint(p[1], 90, 0, "top edge stops at the corner");
}

TEST(LGraphicsPath, ArrowOutlines) {
    // Along the x axis the local frame is the page's.
    LGraphicsPath both;
    // The outline lies 2 to each side of the line, and the head is 2 * 5 = 10 long and 10 to each
    // side. An end with a head adds five points and a plain end two, so this path has 10.
    LPaintSurface::GetLineArrowPath(both, 0, 0, 100, 0, 2, true, true, 5);
    std::vector<LGraphicsPathPoint> expected = {{10, 2},  {10, 10},  {0, 0},   {10, -10}, {10, -2},
                                                {90, -2}, {90, -10}, {100, 0}, {90, 10},  {90, 2}};
    std::vector<LGraphicsPathPoint> p = AllPoints(both);
    ASSERT_EQ(p.size(), 10u);
    for (size_t i = 0; i < p.size(); ++i)
        ExpectPoint(p[i], expected[i].x, expected[i].y, "both arrows");

    LGraphicsPath neither;
    LPaintSurface::GetLineArrowPath(neither, 0, 0, 100, 0, 2, false, false, 5);
    p = AllPoints(neither);
    ASSERT_EQ(p.size(), 4u);
    ExpectPoint(p[0], 0, 2, "rectangle");
    ExpectPoint(p[1], 0, -2, "rectangle");
    ExpectPoint(p[2], 100, -2, "rectangle");
    ExpectPoint(p[3], 100, 2, "rectangle");

    // Downward from (10, 10): along maps to +y, across to -x.
    LGraphicsPath down;
    // One plain end and one head make 2 + 5 = 7 points. The sides are at 10 - 3 = 7 and 10 + 3 =
    // 13, and the tip is the fifth point, exactly on the line's end.
    LPaintSurface::GetLineArrowPath(down, 10, 10, 10, 60, 3, false, true, 2);
    p = AllPoints(down);
    ASSERT_EQ(p.size(), 7u);
    ExpectPoint(p[0], 7, 10, "start side");
    ExpectPoint(p[1], 13, 10, "start side");
    ExpectPoint(p[4], 10, 60, "arrow tip");

    // A line of no length puts every point on the start without failing.
    LGraphicsPath none;
    // The direction of a line is its vector divided by its length, which is 0 / 0 here. The finite
    // checks would catch a NaN from that.
    LPaintSurface::GetLineArrowPath(none, 5, 5, 5, 5, 1, false, false, 5);
    for (LGraphicsPathPoint q : AllPoints(none)) {
        EXPECT_TRUE(std::isfinite(q.x));
        EXPECT_TRUE(std::isfinite(q.y));
    }
}

TEST(LGraphicsPath, RotateVector) {
    // The vector is passed with y first, and both parts are changed in place: (2, 0) turned by 90
    // degrees becomes (0, 2).
    float y = 0, x = 2;
    LRotateVector(y, x, float(M_PI / 2));
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 2, 1e-6);
}
