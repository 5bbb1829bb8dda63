#pragma once
// Making the invoices a recurring template owes now, in a progress window. The run job
// comes with the recurring lists: until then the operator is told it is not available.

class LProfile;
class QWidget;

// True when the job finished.
bool LRecurringGenerateDueInvoices(QWidget* parentView, LProfile& business, const char* key);
