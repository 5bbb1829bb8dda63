#pragma once
// The program's one reading of the wall clock. Everything that asks for "now" or
// "today" asks here, so that a test can fix the time.

#include <ctime>

// Seconds since 1970-01-01 00:00 UTC: the system clock, or the time a test fixed.
time_t LClockGetTime();
// Milliseconds since 1970: the system clock, or the fixed time's whole seconds.
long long LClockGetTimeMs();

// Tests: LClockGetTime answers t until LClockUseSystemTime is called.
void LClockSetFixedTime(time_t t);
void LClockUseSystemTime();
