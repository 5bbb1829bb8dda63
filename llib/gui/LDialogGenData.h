#pragma once
// The record of a generated dialog layout: size in points, caption, close box and the
// builder that adds the controls. Dialogs, sheet pages, wizard pages and embedded windows
// are all made from one.

#include <cstdint>

class LDialog;

inline constexpr int kLDialogCaptionSize = 260;

struct LDialogGenData {
    // Adds the dialog's controls at (x, y) pixels; the button row only with withButtons.
    using Builder = void (*)(LDialog& dialog, int x, int y, bool withButtons);

    int32_t width = 0;
    int32_t height = 0;
    char caption[kLDialogCaptionSize] = {};
    bool closable = false;
    Builder builder = nullptr;
};
