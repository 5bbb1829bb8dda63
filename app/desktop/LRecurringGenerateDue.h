#pragma once
// Making the invoices a recurring template owes now, one progress window per due date.

class LProfile;
class QWidget;

// True when the template of key is up to date afterwards.
bool LRecurringGenerateDueInvoices(QWidget* parentView, LProfile& business, const char* key);
