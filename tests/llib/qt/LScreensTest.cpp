// Screen arithmetic on described screens (the scale-2 cases cannot occur under Qt's own
// scaling, so they are checked on the helpers).
#include "llib/qt/LScreens.h"

#include <gtest/gtest.h>

namespace {

LScreenInfo Screen(double x, double y, double w, double h, double scale) {
    LScreenInfo s;
    s.frame = {x, y, w, h};
    // The visible part is 25 points lower with the same origin. As y grows upwards in points, the
    // missing strip is at the top, like a menu bar.
    s.visible = {x, y, w, h - 25};
    s.scale = scale;
    return s;
}

void ExpectRect(const LScreenRect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.w, w);
    EXPECT_DOUBLE_EQ(r.h, h);
}

TEST(LScreens, SingleHighDensityScreenRoundTrips) {
    LScreenList screens{Screen(0, 0, 1440, 900, 2)};
    // Points count y upwards from the bottom, pixels downwards from the top. The rectangle's top
    // is 900 - 100 = 800 points down, and at scale 2 that is pixel 1600.
    LScreenRect px = LConvertScreenRectPointsToPixels(screens, {0, 0, 100, 100}, nullptr);
    ExpectRect(px, 0, 1600, 200, 200);
    int chosen = -1;
    ExpectRect(LConvertScreenRectPixelsToPoints(screens, px, &chosen), 0, 0, 100, 100);
    EXPECT_EQ(chosen, 0);
}

TEST(LScreens, ScreensRightOfAndBelowThePrimary) {
    LScreenInfo primary = Screen(0, 0, 1440, 900, 2);
    LScreenInfo right = Screen(1440, 0, 1920, 1080, 1);
    LScreenInfo below = Screen(0, -800, 1280, 800, 1.5);
    LScreenList screens{primary, right, below};
    // The right screen starts where the primary ends in pixels, 1440 * 2 = 2880, although its own
    // scale is 1.
    EXPECT_DOUBLE_EQ(LConvertScreenRectPointsToPixels(screens, {1440, 100, 10, 10}, nullptr).x,
                     2880);
    // Top edge 10 points below y = 0.
    LScreenRect r = LConvertScreenRectPointsToPixels(screens, {0, -110, 100, 100}, &screens[2]);
    // The primary's 900 points at scale 2 end at pixel 1800; the 10 points below that count at the
    // lower screen's scale, giving 1815.
    EXPECT_DOUBLE_EQ(r.y, 1800 + 10 * 1.5);
    // The inverse finds the screen that holds the rectangle.
    int chosen = -1;
    LScreenRect back = LConvertScreenRectPixelsToPoints(screens, {2900, 100, 50, 50}, &chosen);
    EXPECT_EQ(chosen, 1);
    // Pixel 2900 lies 20 past the right screen's start at 2880, and at scale 1 that is 1440 + 20
    // points.
    EXPECT_DOUBLE_EQ(back.x, 1460);
}

TEST(LScreens, StraddlingRectangleGoesToTheLargerPart) {
    LScreenList screens{Screen(0, 0, 1000, 800, 1), Screen(1000, 0, 1000, 800, 1)};
    int chosen = -1;
    // Spans 900 to 1200, so 100 pixels lie on the first screen and 200 on the second. The next
    // rectangle, 800 to 1100, reverses the shares.
    LConvertScreenRectPixelsToPoints(screens, {900, 100, 300, 100}, &chosen);
    EXPECT_EQ(chosen, 1);
    LConvertScreenRectPixelsToPoints(screens, {800, 100, 300, 100}, &chosen);
    EXPECT_EQ(chosen, 0);
}

TEST(LScreens, MonitorRectangles) {
    LScreenList one{Screen(0, 0, 1440, 900, 2)};
    // Starts non-zero so that a call which left the rectangle untouched would be noticed.
    LRectangle r{1, 1, 1, 1};
    LMonitorRectByNumber(one, -1, r);
    EXPECT_EQ(r.right, 0);
    LMonitorRectByNumber(one, 2, r);
    EXPECT_EQ(r.bottom, 0);
    LMonitorRectByNumber(one, 0, r);
    EXPECT_EQ(r.right, 2880);
    EXPECT_EQ(r.bottom, 1800);
    LScreenList two{Screen(0, 0, 1000, 800, 1), Screen(1000, 0, 500, 400, 1)};
    // Number 0 means the rectangle around all screens, 1000 + 500 wide and as high as the taller
    // one; single screens count from 1.
    LMonitorRectByNumber(two, 0, r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1500);
    EXPECT_EQ(r.bottom, 800);
    LMonitorRectByNumber(two, 2, r);
    EXPECT_EQ(r.left, 1000);
    // Both screens have their bottom at y = 0, so the one 400 high begins 800 - 400 pixels below
    // the top of the taller.
    EXPECT_EQ(r.top, 400);
    LMonitorRectByNumber({}, 1, r);
    EXPECT_EQ(r.right, 0);
}

} // namespace
