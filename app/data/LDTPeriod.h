#pragma once
// A reporting period: from 00:00:00 of its first day to 23:59:59 of its last, both ends
// included, in local time. The presets are computed from the clock (LClock.h), so that
// the report prompts, the browser's report pages and the tests agree on "today".

#include "llib/gen/LDateTime.h"

struct LDTPeriod {
    LDateTime start;
    LDateTime end;

    static LDTPeriod GetToday();
    static LDTPeriod GetThisMonth();
    static LDTPeriod GetLastMonth();
    static LDTPeriod GetThisYear();
    static LDTPeriod GetLastYear();

    // The period of two stored dates ("%.4d-%.2d-%.2d"), the first from 00:00:00, the
    // last to 23:59:59.
    static LDTPeriod FromDates(const char* first, const char* last);

    // Whether a stored document date, read at 12:00:00 of that day, lies in the period;
    // an empty or unreadable date reads as 0 and lies in no period of a real day.
    bool ContainsDate(const char* date) const;
};

// The same test for many documents at once: the first and last day whose noon lies in the
// period, so that a stored date is compared as text without a time conversion; a date
// not stored as "%.4d-%.2d-%.2d" is converted as ContainsDate does.
class LDTPeriodDays {
public:
    explicit LDTPeriodDays(const LDTPeriod& period);
    bool Contains(const char* date) const;

private:
    LDTPeriod m_period;
    char m_szFirst[16] = {};
    char m_szLast[16] = {};
};
