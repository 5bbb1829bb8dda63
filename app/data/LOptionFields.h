#pragma once
// The fields of every option record with their defaults (LOptionRecord.h reads them).

#include "app/data/LOptionRecord.h"

#include <cstddef>

// Defaults that code other than the readers needs too.
// The currency symbol and the number separators are used cut to this many bytes.
inline constexpr size_t kLFormatSymbolBytes = 10;
inline constexpr const char* kLDefaultCurrencySymbol = "$";
inline constexpr int kLDefaultCurrencyOrder = 0;
inline constexpr int kLDefaultCurrencyDigits = 2;
// The most minor digits a currency can have: 10^18 still fits a 64-bit amount.
inline constexpr int kLMaxCurrencyDigits = 18;
inline constexpr const char* kLDefaultDecimalSymbol = ".";
inline constexpr const char* kLDefaultThousandsSymbol = ",";
// 1 lengths in inches, 0 in millimetres.
inline constexpr int kLDefaultMeasurementUnits = 1;

extern const LOptionField kLOptionsFields[];
extern const LOptionField kLCompanyOptionsFields[];
extern const LOptionField kLTaxOptionsFields[];
extern const LOptionField kLInvoiceOptionsFields[];
extern const LOptionField kLOrderOptionsFields[];
extern const LOptionField kLQuoteOptionsFields[];
extern const LOptionField kLReceiptOptionsFields[];
extern const LOptionField kLPaymentOptionsFields[];
extern const LOptionField kLCreditNoteOptionsFields[];
extern const LOptionField kLPackingSlipOptionsFields[];
extern const LOptionField kLDeliveryStatementOptionsFields[];
extern const LOptionField kLStatementOptionsFields[];
extern const LOptionField kLInvoiceStyleOptionsFields[];

// The name of a style template that has none.
inline constexpr const char* kLDefaultStyleTemplateName = "デフォルト";
// The customised style: the name of a business's style edited on the settings pages, and
// the key and name of the template that keeps its last edit.
inline constexpr const char* kLCustomisedStyleTemplateName = "カスタム化";
