#pragma once
// The schedule dialogs of recurring templates, opened over a view for one template.

class LProfile;
class QWidget;

// True when the schedule of the recurring invoice was saved. startDate
// ("%.4d-%.2d-%.2d", may be null) is shown instead of the stored start. onItsOwn: the
// template is edited outside an editor's save (from the recurring list), so its save is
// refused when another user saved the template since the dialog opened.
bool LRecurringEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                            const char* startDate, bool onItsOwn = false);
// The schedule of a recurring order, written into the order stored under key; the
// dialog's modal result, non-zero when it was confirmed.
int LRecurringOrderEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                                const char* startDate, bool onItsOwn = false);
