#include "app/data/LNewBusiness.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptions.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LSystemLocale.h"

#include <cstring>

namespace {

constexpr const char* kThanksFooter = "ご利用ありがとうございます";
constexpr const char* kPaymentQuestionsNotes =
    "お支払い方法についてのご質問は弊社までお問い合わせください。";

struct DefaultNotesAndFooter {
    const char* pszRecordKey;
    const char* pszNotes;
    const char* pszFooter;
};

constexpr DefaultNotesAndFooter kDefaultNotesAndFooters[] = {
    {kLQuoteOptionsRecord, kPaymentQuestionsNotes, kThanksFooter},
    {kLReceiptOptionsRecord, "この領収書に関する詳細につきましては、弊社までお問い合わせください。",
     kThanksFooter},
    {kLCreditNoteOptionsRecord, "この貸方票に関するご質問は弊社までお気軽にお問い合わせください。",
     kThanksFooter},
    {kLPackingSlipOptionsRecord, "梱包明細書に関するご質問は弊社までご連絡ください。",
     kThanksFooter},
};

void SetNotesAndFooter(LRecord& record, const char* notes, const char* footer) {
    record.SetString("NotesText", notes);
    record.SetString("FooterText", footer);
}

void DefaultWhenEmpty(char* symbol, const char* defaultSymbol) {
    if (!symbol[0])
        LCharsetsCopyCut(symbol, kLFormatSymbolBytes + 1, defaultSymbol, strlen(defaultSymbol));
}

} // namespace

int LNewBusinessSystemMeasurementUnits() {
    return LSystemLocaleGet().bMetric ? 0 : 1;
}

void LNewBusinessSeed(const LBusinessStore& business, LLocaleCurrencyProfile& currency,
                      LOptions& options) {
    // Invoice and order notes.
    LInvoiceOptions invoiceOptions;
    LOrderOptions orderOptions;
    LOptionRecordOpen(business, invoiceOptions);
    LOptionRecordOpen(business, orderOptions);
    SetNotesAndFooter(invoiceOptions, kPaymentQuestionsNotes, kThanksFooter);
    SetNotesAndFooter(orderOptions, kPaymentQuestionsNotes, kThanksFooter);
    // The other documents' notes.
    LNewBusinessSetNotesAndFooterText(business);
    // Empty symbols take their defaults.
    DefaultWhenEmpty(currency.szCurrencySymbol, kLDefaultCurrencySymbol);
    DefaultWhenEmpty(currency.szDecimalSeparator, kLDefaultDecimalSymbol);
    DefaultWhenEmpty(currency.szGroupingSeparator, kLDefaultThousandsSymbol);
    // The formats become stored values.
    options.SetString("CurrencyType", QVLocaleGetCurrencyISO4217());
    options.SetString("CurrencySymbol", currency.szCurrencySymbol);
    options.SetInt("CurrencyOrder", currency.iSymbolPosition);
    options.SetInt("CurrencyDigits", currency.iCurrencyDigits);
    options.SetString("DecimalSymbol", currency.szDecimalSeparator);
    options.SetString("ThousandsSymbol", currency.szGroupingSeparator);
    options.SetInt("MeasurementUnits", LNewBusinessSystemMeasurementUnits());
    // The country.
    char country[kLFixedBufferSize];
    LGetLocationCountryISO3166(country);
    options.SetString("CountryCode", country);
    // The country's defaults.
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    LOptionsSetRegionalDefaults(business, country, options, taxOptions, invoiceOptions,
                                orderOptions);
    // The mark of a seeded business.
    options.SetString("Init", "1");
    // Saved as closed, "Options" last.
    taxOptions.Invalidate();
    orderOptions.Invalidate();
    invoiceOptions.Invalidate();
    options.Invalidate();
}

void LNewBusinessSetNotesAndFooterText(const LBusinessStore& business) {
    for (const DefaultNotesAndFooter& texts : kDefaultNotesAndFooters) {
        LRecord record;
        LOptionRecordOpen(business, record, texts.pszRecordKey);
        SetNotesAndFooter(record, texts.pszNotes, texts.pszFooter);
    }
}
