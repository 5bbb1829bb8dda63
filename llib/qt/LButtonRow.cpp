/*
 * Computes where the controls of a dialog's bottom row go, from character metrics and the measured
 * button widths. The right-hand controls are laid from the right edge inward, each one moving the
 * edge left for the next. Controls that are absent keep placed false and take no room.
 */
#include "llib/qt/LButtonRow.h"

#include <algorithm>

namespace {

constexpr float kButtonHeightFactor = 1.23f;
constexpr float kBottomGapFactor = 0.94f;
constexpr float kButtonGapFactor = 1.25f;
constexpr float kSideMarginChars = 2.0f;
constexpr double kMinimumButtonPoints = 96;
constexpr double kSeparatorPoints = 2;

// The single-precision product widened, rounded half up by truncation.
int Units(float factor, float size) {
    // For example 1.23 times a character height of 16 is 19.68, and adding 0.5 before the cut
    // gives 20.
    return int(double(factor * size) + 0.5);
}

LButtonRowRect Place(int x, int y, int width, int height) {
    return LButtonRowRect{true, x, y, width, height};
}

} // namespace

int LButtonRowButtonHeight(const LButtonRowMetrics& metrics) {
    return Units(kButtonHeightFactor, metrics.charHeight);
}

int LButtonRowMinimumButtonWidth(const LButtonRowMetrics& metrics) {
    return int(kMinimumButtonPoints * metrics.scale);
}

LButtonRowLayout LLayoutButtonRow(const LButtonRowMetrics& metrics, const LButtonRowInput& in) {
    int hb = LButtonRowButtonHeight(metrics);
    int gb = Units(kBottomGapFactor, metrics.charHeight);
    int m = Units(kSideMarginChars, metrics.charWidth);
    int g = Units(kButtonGapFactor, metrics.charWidth);
    int lineAbove = int(double(metrics.charHeight) + 0.5);
    int minimum = LButtonRowMinimumButtonWidth(metrics);
    LButtonRowLayout out;

    // The row's top.
    int t = in.y + in.height - hb - gb;
    // The separator line.
    if (in.hasSeparator) {
        int h = in.special ? lineAbove : int(kSeparatorPoints * metrics.scale + 0.5);
        out.separator = Place(m, t - lineAbove, in.width - 2 * m, h);
    }
    // Help.
    if (in.hasHelp)
        out.help = Place(in.special ? in.x + m : std::max(in.x + m, m), t, hb, hb);
    // The right edge counts from 0; x only shifts Help.
    int r = in.width - m;
    // OK.
    if (in.hasOk) {
        // With width 400, characters 8 wide and scale 1, the edge starts at 384; an OK of 80 is
        // widened to 96 and placed at 288, and after the gap of 10 Cancel ends at 278.
        int w = std::max(in.okWidth, minimum);
        r -= w;
        out.ok = Place(r, t, w, hb);
        r -= g;
    }
    // Cancel.
    if (in.hasCancel) {
        int w = std::max(in.cancelWidth, minimum);
        r -= w;
        out.cancel = Place(r, t, w, hb);
        // Only the special form has a control left of Cancel, so only there is a further gap
        // taken.
        if (in.special)
            r -= g;
    }
    // The special control.
    if (in.special && in.hasSpecial)
        out.special = Place(r - in.specialWidth, t, in.specialWidth, hb);
    return out;
}
