#pragma once
// Screens and the conversion between the platform's screen rectangles and the window
// API's global pixel space (origin at the top-left corner of the primary screen, y
// down). The arithmetic works on plain screen descriptions (frame in points with a
// bottom-left origin, scale), so it holds for any arrangement; on Linux the screens come
// from Qt with scale 1 and top-left coordinates turned into that form.

#include <vector>

struct LPoint {
    int x = 0;
    int y = 0;
};

struct LRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct LScreenRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

struct LScreenInfo {
    LScreenRect frame;   // points, bottom-left origin of the primary
    LScreenRect visible; // the work area, same units
    double scale = 1;
    bool mirrors = false; // mirrors another display
};

// The first screen is the primary.
using LScreenList = std::vector<LScreenInfo>;

// A rectangle in screen points to global pixels; with screen null, the first screen
// whose frame holds the origin, else the primary. The zero rectangle without screens.
LScreenRect LConvertScreenRectPointsToPixels(const LScreenList& screens, const LScreenRect& rect,
                                             const LScreenInfo* screen);
// The inverse; chosen (when not null) gets the index of the screen used, -1 without.
LScreenRect LConvertScreenRectPixelsToPoints(const LScreenList& screens, const LScreenRect& px,
                                             int* chosen);
// Monitor n: 1..count whole frames, 0 the whole desktop; otherwise all zero.
void LMonitorRectByNumber(const LScreenList& screens, int n, LRectangle& out);
// The work area of one screen in global pixels.
void LMonitorWorkArea(const LScreenList& screens, const LScreenInfo& screen, LRectangle& out);

class QWidget;

// The screens as Qt reports them now, the primary first.
LScreenList LCurrentScreens();

namespace LMonitorInfo {
// The work area of the screen that shows the view's window (the primary without one).
void GetMonitorRect(QWidget* view, LRectangle& out);
void GetMonitorRect(int n, LRectangle& out);
} // namespace LMonitorInfo
