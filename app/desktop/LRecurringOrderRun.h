#pragma once
// Generating the orders a recurring order owes now, in a progress window. The run job
// comes with the recurring lists: until then the operator is told it is not available.

class LProfile;
class QWidget;

// True when the job finished.
bool LRecurringGenerateDueOrders(QWidget* parentView, LProfile& business, const char* key);
