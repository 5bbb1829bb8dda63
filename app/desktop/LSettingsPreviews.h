#pragma once
// The settings sheet's sample previews: a sample document drawn with the business's saved
// settings in the print preview. The sample lives in the business's in-memory store under
// a free key and is dropped afterwards; nothing is written to the business's lists and the
// draft counters stay as they are.

class LProfile;
class QWidget;

void LSettingsPreviewInvoice(LProfile& business, QWidget* parentView);
void LSettingsPreviewCreditNote(LProfile& business, QWidget* parentView);
void LSettingsPreviewPackingSlip(LProfile& business, QWidget* parentView);
void LSettingsPreviewOrder(LProfile& business, QWidget* parentView);
void LSettingsPreviewQuote(LProfile& business, QWidget* parentView);
// The receipt of a sample payment of the sample invoice, and the statement of the sample
// customer, both held in memory beside any real records of those keys.
void LSettingsPreviewReceipt(LProfile& business, QWidget* parentView);
void LSettingsPreviewStatement(LProfile& business, QWidget* parentView);
