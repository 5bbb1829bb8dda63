#pragma once
// The saved size and position of a window: the keys "X", "Y", "Width", "Height" and
// "Maximized" in a section named after the window. "Width" and "Height" are the client
// size without tool-bar band and status bar, when stored and when restored, so a window
// keeps its size from one opening to the next. A value that is not a whole decimal
// number counts as missing.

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

// The rectangle to restore inside the work area: the size raised to the minimum (itself
// cut to the work area) and cut to the work area, the position (default 200) kept inside
// it, the left and top edges winning.
LWindowSizeRestored LWindowSizeRestoreCompute(const LRectangle& workArea,
                                              const LWindowSizeStored& stored, int defaultW,
                                              int defaultH, int minW, int minH,
                                              bool defaultMaximized);
