#pragma once
// The usage counter of the program's features. Counting comes with the diagnostics;
// until then a success is noted nowhere.

// A use of the feature of that name that succeeded.
void LAppUsageStatsSuccess(const char* name);
