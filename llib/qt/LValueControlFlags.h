#pragma once
// Creation records of the tab, date-time picker and hyperlink controls: filled by the
// caller, read only while the control is made.

#include <cstdint>

// Accepted and not read on this platform.
struct LTabControlFlags {};

struct LHyperLinkFlags {
    bool underline = false;
};

// One bit set: kShowTime adds hours, minutes and seconds; the date is shown unless the
// bits of kDateTimeMask leave kShowTime alone (time only). Bit 1 is not read.
struct LDateTimeFlags {
    static constexpr uint32_t kShowTime = 8;
    static constexpr uint32_t kDateTimeMask = 2 | 4 | 8;

    uint32_t bits = 0;

    bool ShowsDate() const { return (bits & kDateTimeMask) != kShowTime; }
    bool ShowsTime() const { return (bits & kShowTime) != 0; }
};
