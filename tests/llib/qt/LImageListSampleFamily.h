#pragma once
// An image selection list with Japanese captions in two groups, its pictures drawn in
// code, for the sample windows and the tests.

class LMacWindow;

inline constexpr int kIdImageListSample = 640;
// The key of the sample's second group.
inline constexpr int kImageListSampleSecondGroup = 2;

// Adds and fills the list at (x, y) in pixels of the window's content.
void AddImageListSampleFamily(LMacWindow& w, int x, int y, int width, int height);
