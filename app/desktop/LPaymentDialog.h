#pragma once
// The payment dialog is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the payment dialog on the key (empty: a new payment of the customer applied to
// the comma-separated invoices); true when it recorded, the key then naming the record.
bool LOpenPaymentDialog(QWidget* parentView, LProfile& business, char* key, const char* customer,
                        const char* invoices, bool refund);
