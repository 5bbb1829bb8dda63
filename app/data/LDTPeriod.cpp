/*
 * Turns calendar days into time ranges and tests stored document dates against them. The presets
 * let a range function fill both ends, and FromDates builds them from two dates. ContainsDate
 * converts the date at noon on every call, while LDTPeriodDays works out its first and last day
 * once and then compares text. Both ways must agree, which is why the day bounds are chosen by
 * their noon.
 */
#include "app/data/LDTPeriod.h"

#include "app/data/LBusinessDates.h"
#include "llib/gen/LCharsets.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFirstMoment = "00:00:00";
constexpr const char* kLastMoment = "23:59:59";
// Stored dates are read at noon, away from any daylight-saving change.
constexpr const char* kDocumentMoment = "12:00:00";

constexpr time_t kSecondsPerDay = 86400;

// The stored date of the day t lies in, moved by days until its noon lies on the wanted
// side of t.
void DayText(time_t t, int step, bool (*inside)(time_t noon, time_t t), char* out) {
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(t, date);
    time_t noon = 0;
    LDateTime::SetDateTime(noon, date, kDocumentMoment);
    if (!inside(noon, t)) {
        // Noon plus or minus 24 hours stays within the neighbouring day even when the clocks
        // change by an hour. A period starting at 15:00 on the 10th misses that day's noon, so its
        // first day is the 11th.
        LDateTime::GetDateYYYYHMMHDD(noon + step * kSecondsPerDay, date);
    }
    utf8strlcpy(out, date, 16);
}

template <void (*Range)(LDateTime&, LDateTime&)>
LDTPeriod Preset() {
    LDTPeriod period;
    Range(period.start, period.end);
    return period;
}

} // namespace

LDTPeriod LDTPeriod::GetToday() {
    return Preset<LQVGetDTRangeToday>();
}

LDTPeriod LDTPeriod::GetThisMonth() {
    return Preset<LQVGetDTRangeThisMonth>();
}

LDTPeriod LDTPeriod::GetLastMonth() {
    return Preset<LQVGetDTRangeLastMonth>();
}

LDTPeriod LDTPeriod::GetThisYear() {
    return Preset<LQVGetDTRangeThisYear>();
}

LDTPeriod LDTPeriod::GetLastYear() {
    return Preset<LQVGetDTRangeLastYear>();
}

LDTPeriod LDTPeriod::FromDates(const char* first, const char* last) {
    LDTPeriod period;
    LDateTime::SetDateTime(period.start.t, first, kFirstMoment);
    LDateTime::SetDateTime(period.end.t, last, kLastMoment);
    return period;
}

bool LDTPeriod::ContainsDate(const char* date) const {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, kDocumentMoment);
    return t >= start.t && t <= end.t;
}

LDTPeriodDays::LDTPeriodDays(const LDTPeriod& period) : m_period(period) {
    // Leaves m_szFirst empty, which sends Contains to the converting test.
    if (period.start.t <= 0 || period.end.t < period.start.t)
        return;
    DayText(
        period.start.t, 1, [](time_t noon, time_t t) { return noon >= t; }, m_szFirst);
    DayText(
        period.end.t, -1, [](time_t noon, time_t t) { return noon <= t; }, m_szLast);
}

bool LDTPeriodDays::Contains(const char* date) const {
    if (!m_szFirst[0] || !CheckDate(date))
        return m_period.ContainsDate(date);
    // Zero-padded year, month and day sort as text in calendar order.
    return strcmp(date, m_szFirst) >= 0 && strcmp(date, m_szLast) <= 0;
}
