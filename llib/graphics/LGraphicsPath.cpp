/*
 * Builds a path as an ordered chain of typed segments, each with its own copy of its points. The
 * Add methods turn lines, curves and arcs into segments, and Append puts these at the tail. They
 * share m_bCurrentPoint: while it is clear a shape opens with a move, afterwards with a line from
 * where the path stands. Arcs become cubic pieces, the first of which goes through AddBezier and
 * so joins what came before.
 */
#include "llib/graphics/LGraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kArcPieceDegrees = 45.0;
constexpr double kFullTurnDegrees = 360.0;
constexpr double kDegenerateRadius = 2.220446049250313e-16;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// A point and the derivative of an ellipse turned by theta, at parametric angle eta.
struct EllipseFrame {
    double cx, cy, rx, ry, cosTheta, sinTheta;

    void Point(double eta, double& px, double& py) const {
        double c = std::cos(eta), s = std::sin(eta);
        px = cx + rx * cosTheta * c - ry * sinTheta * s;
        py = cy + rx * sinTheta * c + ry * cosTheta * s;
    }
    void Derivative(double eta, double& dx, double& dy) const {
        double c = std::cos(eta), s = std::sin(eta);
        dx = -rx * cosTheta * s - ry * sinTheta * c;
        dy = -rx * sinTheta * s + ry * cosTheta * c;
    }
};

} // namespace

// A count that does not fit still stores what the kind can use: four points for a Bézier keep
// three and answer false. The points must not lie in this segment's own array, since the reset
// frees that before the copy.
bool LGraphicsPathSegment::SetPoints(const LGraphicsPathPoint* points, size_t count) {
    if (!points || count == 0)
        return false;
    size_t keep = 0;
    bool fits = false;
    switch (kind) {
    case kLPathMoveTo:
    case kLPathLineTo:
        keep = 1;
        fits = count == 1;
        break;
    case kLPathBezier:
    case kLPathBeziers:
        keep = count / 3 * 3;
        fits = count % 3 == 0;
        break;
    case kLPathLines:
        keep = count;
        fits = true;
        break;
    default:
        break;
    }
    pointArray.reset(keep ? new LGraphicsPathPoint[keep] : nullptr);
    std::copy(points, points + keep, pointArray.get());
    pointCount = keep;
    return fits;
}

void LGraphicsPath::Append(int kind, const LGraphicsPathPoint* points, size_t count) {
    auto* segment = new LGraphicsPathSegment(kind);
    segment->SetPoints(points, count);
    m_segments.AddAfter(m_pLast, segment);
    m_pLast = segment;
}

void LGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
    LGraphicsPathPoint points[2] = {{x1, y1}, {x2, y2}};
    if (m_bCurrentPoint) {
        Append(kLPathLines, points, 2);
        return;
    }
    Append(kLPathMoveTo, &points[0], 1);
    Append(kLPathLineTo, &points[1], 1);
    m_bCurrentPoint = true;
}

void LGraphicsPath::AddLines(const LGraphicsPathPoint* points, size_t count) {
    if (!points || count < 2)
        return;
    if (m_bCurrentPoint) {
        Append(kLPathLines, points, count);
        return;
    }
    Append(kLPathMoveTo, &points[0], 1);
    Append(kLPathLines, points + 1, count - 1);
    m_bCurrentPoint = true;
}

void LGraphicsPath::AddBezier(LGraphicsPathPoint p0, LGraphicsPathPoint c1, LGraphicsPathPoint c2,
                              LGraphicsPathPoint p3) {
    Append(m_bCurrentPoint ? kLPathLineTo : kLPathMoveTo, &p0, 1);
    m_bCurrentPoint = true;
    LGraphicsPathPoint curve[3] = {c1, c2, p3};
    Append(kLPathBezier, curve, 3);
}

void LGraphicsPath::AddArc(float x, float y, float width, float height, float startAngle,
                           float sweepAngle, float rotation) {
    // Clamp; pieces of 45 degrees in the sweep's direction.
    double sweep = std::clamp(double(sweepAngle), -kFullTurnDegrees, kFullTurnDegrees);
    double turn = std::clamp(double(rotation), -kFullTurnDegrees, kFullTurnDegrees);
    // The step takes the sweep's sign, so the quotient is not negative: a sweep of 100 gives
    // ceil(2.22) = 3 pieces, -90 gives 2, and 0 gives none and adds nothing.
    double step = sweep < 0 ? -kArcPieceDegrees : kArcPieceDegrees;
    int pieces = int(std::ceil(sweep / step));
    if (pieces <= 0)
        return;
    // Normalise the start.
    double start = startAngle < 0 ? startAngle + kFullTurnDegrees : startAngle;
    start = std::clamp(start, 0.0, kFullTurnDegrees);
    // Radii and centre.
    EllipseFrame frame;
    frame.rx = std::fabs(width / 2.0);
    frame.ry = std::fabs(height / 2.0);
    frame.cx = x + frame.rx;
    frame.cy = y + frame.ry;
    frame.cosTheta = std::cos(Radians(turn));
    frame.sinTheta = std::sin(Radians(turn));
    bool degenerate = frame.rx < kDegenerateRadius || frame.ry < kDegenerateRadius;
    // Where the ray at an angle meets the ellipse, as a parametric angle.
    auto parametric = [&](double degrees) {
        // With a radius near zero each angle maps to 0, which avoids the division and shrinks each
        // piece to one point.
        if (degenerate)
            return 0.0;
        // The ray's angle differs from the parametric one unless the radii are equal: with radii 2
        // and 1, a ray at 45 degrees needs about 63.4.
        double phi = Radians(start + degrees);
        return std::atan2(std::sin(phi) / frame.ry, std::cos(phi) / frame.rx);
    };
    // The pieces.
    double a0 = 0;
    for (int i = 0; i < pieces; ++i) {
        // The last piece stops at the sweep itself: 100 degrees ends its pieces at 45, 90 and 100,
        // not 135.
        double a1 = std::fabs(sweep) < std::fabs(a0 + step) ? sweep : a0 + step;
        double eta1 = parametric(a0), eta2 = parametric(a1);
        double half = std::tan((eta2 - eta1) / 2.0);
        // Length of the control arms in units of the derivative, about 0.265 for a 45 degree piece
        // of a circle. The atan2 results may jump by a full turn between eta1 and eta2, but the
        // tangent of half the difference and the sine both repeat over it, so alpha stays right. A
        // negative sweep makes alpha negative, which points the arms along the sweep.
        double alpha = std::sin(eta2 - eta1) * (std::sqrt(4.0 + 3.0 * half * half) - 1.0) / 3.0;
        double p1x, p1y, p2x, p2y, d1x, d1y, d2x, d2y;
        frame.Point(eta1, p1x, p1y);
        frame.Point(eta2, p2x, p2y);
        frame.Derivative(eta1, d1x, d1y);
        frame.Derivative(eta2, d2x, d2y);
        LGraphicsPathPoint p1{float(p1x), float(p1y)}, p2{float(p2x), float(p2y)};
        LGraphicsPathPoint q1(float(p1x + alpha * d1x), float(p1y + alpha * d1y));
        LGraphicsPathPoint q2(float(p2x - alpha * d2x), float(p2y - alpha * d2y));
        if (i == 0) {
            AddBezier(p1, q1, q2, p2);
        } else {
            // This piece starts where the previous one ended, so the curve alone continues the
            // path.
            LGraphicsPathPoint curve[3] = {q1, q2, p2};
            Append(kLPathBezier, curve, 3);
        }
        a0 = a1;
    }
}

void LGraphicsPath::CloseFigure() {
    Append(kLPathClose, nullptr, 0);
}

// Goes through polar form. Mind the order, y before x: x = 1, y = 0 turned by pi / 2 gives about x
// = 0, y = 1. Both inputs are read before either is overwritten.
void LRotateVector(float& y, float& x, float angle) {
    double r = std::hypot(double(x), double(y));
    double t = std::atan2(double(y), double(x)) + angle;
    y = float(r * std::sin(t));
    x = float(r * std::cos(t));
}
