#pragma once
// The saved size and position of a window: the keys "X", "Y", "Width", "Height" and
// "Maximized" in a section named after the window. "X" and "Y" are the top-left corner of
// the client area (inside the window manager's frame); "Width" and "Height" are the
// client size without menu bar, tool-bar band and status bar, when stored and when
// restored, so a window keeps its place and size from one opening to the next whatever
// bars it has. For a maximised window they are the place and size it comes back to. A
// value that is not a whole decimal number counts as missing.

#include "llib/qt/LScreens.h"

struct LWindowSizeStored {
    const char* x = "";
    const char* y = "";
    const char* width = "";
    const char* height = "";
    const char* maximized = "";
};

struct LWindowSizeRestored {
    bool bMaximized = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What surrounds the stored rectangle on screen: the window manager's frame on each side
// and, below the top edge, the height of the window's own bars.
struct LWindowSizeSurround {
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
    int bars = 0;
};

// The part of the work area where the stored rectangle may lie so that the whole window,
// frame and bars included, stays inside the work area.
LRectangle LWindowSizeAreaInside(const LRectangle& workArea, const LWindowSizeSurround& around);

// The rectangle to restore inside the work area: the size raised to the minimum (itself
// cut to the work area) and cut to the work area, the position (default 200) kept inside
// it, the left and top edges winning.
LWindowSizeRestored LWindowSizeRestoreCompute(const LRectangle& workArea,
                                              const LWindowSizeStored& stored, int defaultW,
                                              int defaultH, int minW, int minH,
                                              bool defaultMaximized);
