#pragma once
// The schedule dialogs of recurring templates, opened over a view for one template.

class LProfile;
class QWidget;

// True when the schedule of the recurring invoice was saved. startDate
// ("%.4d-%.2d-%.2d", may be null) is shown instead of the stored start.
bool LRecurringEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                            const char* startDate);
// The same for a recurring order: non-zero when the schedule was saved.
int LRecurringOrderEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                                const char* startDate);
