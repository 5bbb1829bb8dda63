#pragma once
// The schedule of a recurring template. The schedule dialog comes with the recurring
// lists: until then the operator is told it is not available and no schedule is saved.

class LProfile;
class QWidget;

// True when the schedule of the template was saved.
bool LRecurringEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                            const char* startDate);
// The schedule of a recurring order, written into the order stored under key; the
// dialog's modal result, non-zero when it was confirmed.
int LRecurringOrderEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                                const char* startDate);
