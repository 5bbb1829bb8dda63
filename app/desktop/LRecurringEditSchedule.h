#pragma once
// The schedule of a recurring template. The schedule dialog comes with the recurring
// lists: until then the operator is told it is not available and no schedule is saved.

class LProfile;
class QWidget;

// True when the schedule of the template was saved.
bool LRecurringEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                            const char* startDate);
