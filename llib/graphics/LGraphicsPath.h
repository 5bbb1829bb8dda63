#pragma once
// A path of lines, elliptical arcs and cubic Béziers, kept as an ordered list of
// segments that the fills replay into the platform context.

#include "llib/gen/LList.h"
#include "llib/graphics/LGeometry.h"

#include <cstddef>
#include <memory>

using LGraphicsPathPoint = LPointTemplate<float>;

enum LGraphicsPathSegmentKind : int {
    kLPathMoveTo = 0,
    kLPathLineTo = 1,
    kLPathBezier = 3,
    kLPathLines = 17,
    kLPathBeziers = 19,
    kLPathClose = 128,
};

class LGraphicsPathSegment {
public:
    explicit LGraphicsPathSegment(int segmentKind) : kind(segmentKind) {}
    virtual ~LGraphicsPathSegment() = default;

    // Replaces the points with as many as the kind keeps: one for a move or a line,
    // whole threes for Béziers, all for lines, none otherwise. Answers whether count fit
    // the kind; a missing array or a count of 0 keeps the old points and answers false.
    bool SetPoints(const LGraphicsPathPoint* points, size_t count);

    int GetKind() const { return kind; }
    size_t GetPointCount() const { return pointCount; }
    const LGraphicsPathPoint* GetPoints() const { return pointArray.get(); }

    LGraphicsPathSegment* pNext = nullptr;

private:
    int kind;
    std::unique_ptr<LGraphicsPathPoint[]> pointArray;
    size_t pointCount = 0;
};

class LGraphicsPath {
public:
    LGraphicsPath() = default;
    virtual ~LGraphicsPath() = default;
    LGraphicsPath(const LGraphicsPath&) = delete;
    LGraphicsPath& operator=(const LGraphicsPath&) = delete;

    // A line from the current point's segment on, or a move to the first point and a
    // line to the second.
    void AddLine(float x1, float y1, float x2, float y2);
    // Lines through every point; nothing for fewer than two.
    void AddLines(const LGraphicsPathPoint* points, size_t count);
    // A line (or a move) to p0, then one cubic Bézier.
    void AddBezier(LGraphicsPathPoint p0, LGraphicsPathPoint c1, LGraphicsPathPoint c2,
                   LGraphicsPathPoint p3);
    // An arc of the ellipse inscribed in the rectangle, from the start angle through the
    // sweep (degrees, positive clockwise on a y-down surface), the ellipse turned by the
    // rotation, in Bézier pieces of at most 45 degrees.
    void AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle,
                float rotation);
    void CloseFigure();

    const LGraphicsPathSegment* GetFirstSegment() const { return m_segments.GetFirst(); }
    bool HasCurrentPoint() const { return m_bCurrentPoint; }

    // Set: non-zero winding; clear (the default): even-odd.
    bool bWindingFill = false;

private:
    void Append(int kind, const LGraphicsPathPoint* points, size_t count);

    bool m_bCurrentPoint = false;
    LList<LGraphicsPathSegment> m_segments;
    LGraphicsPathSegment* m_pLast = nullptr;
};

// Turns the vector (x, y) by angle radians, in place.
void LRotateVector(float& y, float& x, float angle);
