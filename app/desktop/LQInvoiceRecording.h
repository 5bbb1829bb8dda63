#pragma once
// Recording a quick cash sale from its window: the invoice of its lines for the customer,
// recorded under the next number, then the payment of the recorded total applied to it.

class LPayment;
class LProfile;
class LQInvoiceDialog;

// Records the sale dated today with its payment; paymentKeyOut (kLFixedBufferSize bytes)
// receives the payment's key. False when the sale could not be recorded.
bool LSavePaymentFromQInvoice(LProfile& business, LQInvoiceDialog& sale, char* paymentKeyOut,
                              const char* customer);
// Writes the payment's fields: "PayRefNumber" (cheque only), "Date", "Amount" (the sale's
// payment amount), "PaymentMethod" and "Customer"; copies its key out.
void LFillPaymentFromQInvoice(LQInvoiceDialog& sale, char* paymentKeyOut, LPayment& payment,
                              const char* date, const char* customer);
// Records the sale's invoice, then binds payment to a new payment of its total, fills and
// applies it. False when nothing was recorded, or when the invoice was recorded without
// its payment.
bool LSaveInvoiceForQInvoicePayment(LProfile& business, LQInvoiceDialog& sale, LPayment& payment,
                                    const char* date, const char* customer);
