#pragma once
// The arithmetic of the standard button row along the bottom of a dialog: Help square at
// the left, OK and Cancel right-aligned (Cancel left of OK), an optional separator line
// above, and in the special form one more button or check box left of Cancel. Pure:
// the caller measures the buttons and moves the controls.

struct LButtonRowMetrics {
    float charWidth = 0;
    float charHeight = 0;
    double scale = 1;
};

struct LButtonRowRect {
    bool placed = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool operator==(const LButtonRowRect&) const = default;
};

struct LButtonRowInput {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasSeparator = false;
    bool hasHelp = false;
    bool hasOk = false;
    bool hasCancel = false;
    // Natural widths in pixels; OK and Cancel are never narrower than 96 points.
    int okWidth = 0;
    int cancelWidth = 0;
    // The special form: a taller separator, Help without the margin floor, and the
    // special control (when it exists) at its own width left of Cancel.
    bool special = false;
    bool hasSpecial = false;
    int specialWidth = 0;
};

struct LButtonRowLayout {
    LButtonRowRect separator;
    LButtonRowRect help;
    LButtonRowRect ok;
    LButtonRowRect cancel;
    LButtonRowRect special;
};

// Button height int(1.23 x character height + 0.5).
int LButtonRowButtonHeight(const LButtonRowMetrics& metrics);
int LButtonRowMinimumButtonWidth(const LButtonRowMetrics& metrics);
LButtonRowLayout LLayoutButtonRow(const LButtonRowMetrics& metrics, const LButtonRowInput& input);
