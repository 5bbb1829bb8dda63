#pragma once
// The payment taken right after an invoice is recorded with "record and enter a
// payment", and the one a preview records for what its invoice still owes: the pay-now
// dialog over the window, then the payment written and applied.

class LInvoice;
class LProfile;
class QWidget;

inline constexpr const char* kPayNowDraftRefused =
    "下書きの請求書に入金処理を行うことはできません。";
inline constexpr const char* kPayNowRefusedCaption = "入金処理ができません";
inline constexpr const char* kPayNowNotRecorded = "入金を記録できませんでした。";
inline constexpr const char* kPayNowRetotalCaption = "合計を計算しています";

// Asks how the recorded invoice is paid and records the payment: true when one was
// written. A draft is refused with an alert, and so is a payment that could not be
// written; an invoice that owes nothing or a cancelled dialog answer false at once.
bool SavePayment(QWidget* parentView, LProfile& business, LInvoice& invoice);
// The preview's payment: the dialog offers what the invoice of that key owes, and what it
// owes once the dialog closed is recorded, whatever was typed, so that a payment made
// meanwhile elsewhere is not paid twice. Nothing for a key that opens no invoice or an
// invoice that owes nothing before or after the dialog; a draft is refused as above.
bool SavePaymentOfAmountOwed(QWidget* parentView, LProfile& business, const char* key);
