#pragma once
// One control of each value family with Japanese texts, for sample windows.

class LMacWindow;

// The ids the family takes, from kValueSampleFirstId on.
inline constexpr int kValueSampleFirstId = 7100;
inline constexpr int kValueSampleTabs = kValueSampleFirstId;
inline constexpr int kValueSampleUpDown = kValueSampleFirstId + 2; // and + 3 for its field
inline constexpr int kValueSampleDateTime = kValueSampleFirstId + 4;
inline constexpr int kValueSampleTrackBar = kValueSampleFirstId + 5;
inline constexpr int kValueSampleProgress = kValueSampleFirstId + 6;
inline constexpr int kValueSampleLink = kValueSampleFirstId + 7;
inline constexpr int kValueSampleDecimal = kValueSampleFirstId + 8; // and + 9
inline constexpr int kValueSampleFontList = kValueSampleFirstId + 10;

// Places them in a column from (x, y), in pixels, about 420 wide and 330 high.
void AddValueSampleFamily(LMacWindow& w, int x, int y);
