#pragma once
// A labelled edit slider with Japanese texts, for sample windows.

class LMacWindow;

inline constexpr int kEditSliderSampleLabel = 7200;
inline constexpr int kEditSliderSampleSlider = 7201;

// The label and the slider in a row from (x, y), width pixels wide and 25 high; the
// window owns the slider object and deletes it with its controls.
void AddEditSliderSampleFamily(LMacWindow& w, int x, int y, int width);
