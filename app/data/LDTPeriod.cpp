#include "app/data/LDTPeriod.h"

#include "app/data/LBusinessDates.h"

namespace {

constexpr const char* kFirstMoment = "00:00:00";
constexpr const char* kLastMoment = "23:59:59";
// Stored dates are read at noon, away from any daylight-saving change.
constexpr const char* kDocumentMoment = "12:00:00";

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
