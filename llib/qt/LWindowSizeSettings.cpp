/*
 * Turns stored texts into a window rectangle that fits a work area. Each number goes through
 * ReadInt, which falls back to a default, and LWindowSizeRestoreCompute then clamps the size
 * before the position, because the position limits need the final width and height. The functions
 * work on their arguments alone and keep no state.
 */
#include "llib/qt/LWindowSizeSettings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kDefaultPosition = 200;

int ReadInt(const char* text, int defaultValue) {
    if (!text || !*text)
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    // strtol reports overflow only through errno, hence the reset before the call. Trailing
    // characters also reject the text: "12px" gives the default, "-5" gives -5.
    if (errno || end == text || *end || value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return static_cast<int>(value);
}

} // namespace

LRectangle LWindowSizeAreaInside(const LRectangle& workArea, const LWindowSizeSurround& around) {
    LRectangle inside{workArea.left + around.frameLeft, workArea.top + around.frameTop,
                      workArea.right - around.frameRight,
                      workArea.bottom - around.frameBottom - around.bars};
    // A screen too small for even the surround leaves an empty area at its top left.
    inside.right = std::max(inside.right, inside.left);
    inside.bottom = std::max(inside.bottom, inside.top);
    return inside;
}

LWindowSizeRestored LWindowSizeRestoreCompute(const LRectangle& workArea,
                                              const LWindowSizeStored& stored, int defaultW,
                                              int defaultH, int minW, int minH,
                                              bool defaultMaximized) {
    LWindowSizeRestored out;
    const int areaW = workArea.right - workArea.left;
    const int areaH = workArea.bottom - workArea.top;
    // Keeps the bounds in order: in an area 1000 wide a minimum of 1200 becomes 1000.
    minW = std::min(minW, areaW);
    minH = std::min(minH, areaH);
    out.width = std::min(std::max(ReadInt(stored.width, defaultW), minW), areaW);
    out.height = std::min(std::max(ReadInt(stored.height, defaultH), minH), areaH);
    const char* maximized = stored.maximized ? stored.maximized : "";
    // Only the first character counts, so "01" also means not maximised.
    out.bMaximized = *maximized ? *maximized != '0' : defaultMaximized;
    // In an area from 0 to 1000, a stored 900 with width 400 becomes 600.
    out.x = std::max(std::min(ReadInt(stored.x, kDefaultPosition), workArea.right - out.width),
                     workArea.left);
    out.y = std::max(std::min(ReadInt(stored.y, kDefaultPosition), workArea.bottom - out.height),
                     workArea.top);
    return out;
}
