#pragma once
// Turning a quick cash sale into a full invoice in the invoice editor.

class LProfile;
class LQInvoiceDialog;
class QWidget;

// The editor takes over the sale's lines, salesperson and memos for the counter customer.
// True when it recorded the invoice, after which the payment (record and enter a payment)
// or the invoice's preview (any other method) follows; the sale then closes. False keeps
// the sale open with its lines.
bool LOpenInvoiceFromQ(QWidget* parentView, LProfile& business, LQInvoiceDialog* sale);
