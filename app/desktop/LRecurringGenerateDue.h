#pragma once
// Making the documents a recurring template owes now, one progress window per run.

class LProfile;
class QWidget;

// True when the template of key is up to date afterwards.
bool LRecurringGenerateDueInvoices(QWidget* parentView, LProfile& business, const char* key);
// The first order of a recurring order just made from a new order; true when it was made.
bool LRecurringGenerateFirstOrder(QWidget* parentView, LProfile& business, const char* key);
