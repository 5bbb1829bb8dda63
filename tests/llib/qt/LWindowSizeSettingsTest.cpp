// Restoring a saved window size inside the work area.
#include "llib/qt/LWindowSizeSettings.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The default size and the other arguments of the call are the same for each
// row, so a row holds only what varies.
struct Case {
    const char* name;
    LWindowSizeStored stored;
    int minW;
    bool defaultMaximized;
    LWindowSizeRestored expected;
};

TEST(LWindowSizeSettings, RestoreClampsToTheWorkArea) {
    const LRectangle area{0, 25, 1280, 800};
    // The area is given by its edges, so it is 1280 wide and 775 high. The area beats the minimum:
    // a stored width of 100 with a minimum of 9000 ends at 1280. A position is moved only as far
    // as the window needs: x 3000 with width 640 becomes 1280 - 640 = 640. A text that merely
    // begins with digits, such as 12abc, gives the default and not 12.
    const Case cases[] = {
        {"stored values", {"100", "50", "640", "480", ""}, 300, false, {false, 100, 50, 640, 480}},
        {"nothing stored", {}, 300, false, {false, 200, 200, 500, 400}},
        {"wider than the area",
         {"0", "25", "5000", "480", ""},
         300,
         false,
         {false, 0, 25, 1280, 480}},
        {"below the minimum", {"0", "25", "100", "480", ""}, 300, false, {false, 0, 25, 300, 480}},
        {"minimum wider than the area",
         {"0", "25", "100", "480", ""},
         9000,
         false,
         {false, 0, 25, 1280, 480}},
        {"left of the area",
         {"-500", "100", "640", "480", ""},
         300,
         false,
         {false, 0, 100, 640, 480}},
        {"beyond the right edge",
         {"3000", "100", "640", "480", ""},
         300,
         false,
         {false, 640, 100, 640, 480}},
        {"above the area", {"10", "0", "640", "480", ""}, 300, false, {false, 10, 25, 640, 480}},
        {"unreadable values count as missing",
         {"x1", "", "12abc", "480", ""},
         300,
         false,
         {false, 200, 200, 500, 480}},
        {"stored not maximised wins",
         {"0", "25", "640", "480", "0"},
         300,
         true,
         {false, 0, 25, 640, 480}},
        {"empty maximised takes the default",
         {"0", "25", "640", "480", ""},
         300,
         true,
         {true, 0, 25, 640, 480}},
        {"stored maximised", {"0", "25", "640", "480", "1"}, 300, false, {true, 0, 25, 640, 480}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        LWindowSizeRestored r =
            LWindowSizeRestoreCompute(area, c.stored, 500, 400, c.minW, 200, c.defaultMaximized);
        EXPECT_EQ(r.bMaximized, c.expected.bMaximized);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

// The stored rectangle lies inside the work area less the frame and the bars, so that the
// whole window fits; a screen smaller than the surround leaves an empty area.
TEST(LWindowSizeSettings, AreaInsideLeavesRoomForFrameAndBars) {
    const LWindowSizeSurround openbox{1, 20, 1, 5, 60};
    // The right edge loses 1 (1280 - 1 = 1279), and the bottom loses both 5 and 60 (800 - 65 =
    // 735).
    const LRectangle inside = LWindowSizeAreaInside({0, 0, 1280, 800}, openbox);
    EXPECT_EQ(inside.left, 1);
    EXPECT_EQ(inside.top, 20);
    EXPECT_EQ(inside.right, 1279);
    EXPECT_EQ(inside.bottom, 735);
    // Each value is out of range, so the result is the inside area itself: 1279 - 1 = 1278 wide
    // and 735 - 20 = 715 high.
    const LWindowSizeStored tooLarge{"-300", "-200", "5000", "4000", "0"};
    const LWindowSizeRestored r =
        LWindowSizeRestoreCompute(inside, tooLarge, 700, 500, 300, 200, false);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 1278);
    EXPECT_EQ(r.height, 715);

    // The surround needs 2 across and 85 down, more than the 1 by 40 given. The edges must then
    // meet, not cross, or the width and height would be negative.
    const LRectangle none = LWindowSizeAreaInside({0, 0, 1, 40}, openbox);
    EXPECT_EQ(none.right, none.left);
    EXPECT_EQ(none.bottom, none.top);
}

} // namespace
