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

#include <algorithm>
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

// How a currency is written where the locale does not say.
struct CurrencyFormat {
    const char* pszCode;
    const char* pszSymbol;
    int iDigits;
    int iPosition; // an LCurrencySymbolPosition
};

constexpr CurrencyFormat kCurrencyFormats[] = {
    {"JPY", "¥", 0, kLCurrencySymbolBefore}, {"USD", "$", 2, kLCurrencySymbolBefore},
    {"EUR", "€", 2, kLCurrencySymbolAfter},  {"GBP", "£", 2, kLCurrencySymbolBefore},
    {"CAD", "$", 2, kLCurrencySymbolBefore}, {"AUD", "$", 2, kLCurrencySymbolBefore},
    {"NZD", "$", 2, kLCurrencySymbolBefore}, {"CHF", "CHF", 2, kLCurrencySymbolBefore},
    {"CNY", "元", 2, kLCurrencySymbolAfter}, {"KRW", "₩", 0, kLCurrencySymbolBefore},
};
// A currency the table does not know: its code before the amount, two digits.
constexpr int kUnknownCurrencyDigits = 2;

void CopySymbol(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFormatSymbolBytes + 1, text, strlen(text));
}

// The formats a new business writes its money in: the currency type's, with the system
// locale's own symbol, digits and position where the locale's currency is that type, and
// the locale's separators where it has them.
LLocaleCurrencyProfile SeededFormats(const char* currencyType) {
    LLocaleCurrencyProfile seeded;
    CopySymbol(seeded.szCurrencySymbol, currencyType);
    seeded.iCurrencyDigits = kUnknownCurrencyDigits;
    seeded.iSymbolPosition = kLCurrencySymbolBefore;
    for (const CurrencyFormat& row : kCurrencyFormats) {
        if (strcmp(row.pszCode, currencyType) == 0) {
            CopySymbol(seeded.szCurrencySymbol, row.pszSymbol);
            seeded.iCurrencyDigits = row.iDigits;
            seeded.iSymbolPosition = row.iPosition;
        }
    }
    const LSystemLocaleValues& system = LSystemLocaleGet();
    if (strcmp(system.szCurrencyCode, currencyType) == 0) {
        if (system.szCurrencySymbol[0])
            CopySymbol(seeded.szCurrencySymbol, system.szCurrencySymbol);
        seeded.iCurrencyDigits = std::clamp(system.iCurrencyDigits, 0, kLMaxCurrencyDigits);
        if (system.iCurrencySymbolPosition >= 0)
            seeded.iSymbolPosition = system.iCurrencySymbolPosition;
    }
    CopySymbol(seeded.szDecimalSeparator,
               system.szDecimalSeparator[0] ? system.szDecimalSeparator : kLDefaultDecimalSymbol);
    CopySymbol(seeded.szGroupingSeparator, system.szGroupingSeparator[0]
                                               ? system.szGroupingSeparator
                                               : kLDefaultThousandsSymbol);
    return seeded;
}

// A symbol the record does not hold, or holds empty, takes the seeded one.
void SeedSymbol(const LRecord& options, const char* field, char* symbol, const char* seeded) {
    if (!options.TestFieldExists(field) || !symbol[0])
        CopySymbol(symbol, seeded);
}

// A number the record does not hold takes the seeded one.
void SeedNumber(const LRecord& options, const char* field, int& value, int seeded) {
    if (!options.TestFieldExists(field))
        value = seeded;
}

// The country's defaults into the open records; all but "Options" are saved here.
void ApplyRegionalDefaults(const LBusinessStore& business, const char* country, LOptions& options,
                           LInvoiceOptions& invoiceOptions, LOrderOptions& orderOptions) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    LOptionsSetRegionalDefaults(business, country, options, taxOptions, invoiceOptions,
                                orderOptions);
    taxOptions.Invalidate();
    orderOptions.Invalidate();
    invoiceOptions.Invalidate();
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
    // The formats of the locale's currency, where the record holds none.
    const char* currencyType = QVLocaleGetCurrencyISO4217();
    LLocaleCurrencyProfile seeded = SeededFormats(currencyType);
    SeedSymbol(options, "CurrencySymbol", currency.szCurrencySymbol, seeded.szCurrencySymbol);
    SeedNumber(options, "CurrencyOrder", currency.iSymbolPosition, seeded.iSymbolPosition);
    SeedNumber(options, "CurrencyDigits", currency.iCurrencyDigits, seeded.iCurrencyDigits);
    SeedSymbol(options, "DecimalSymbol", currency.szDecimalSeparator, seeded.szDecimalSeparator);
    SeedSymbol(options, "ThousandsSymbol", currency.szGroupingSeparator,
               seeded.szGroupingSeparator);
    // The formats become stored values.
    options.SetString("CurrencyType", currencyType);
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
    ApplyRegionalDefaults(business, country, options, invoiceOptions, orderOptions);
    // The mark of a seeded business; "Options" is saved last.
    options.SetString("Init", "1");
    options.Invalidate();
}

void LSetDefaultOptions(const LBusinessStore& business, const char* country) {
    LOptions options;
    LInvoiceOptions invoiceOptions;
    LOrderOptions orderOptions;
    LOptionRecordOpen(business, options);
    LOptionRecordOpen(business, invoiceOptions);
    LOptionRecordOpen(business, orderOptions);
    ApplyRegionalDefaults(business, country, options, invoiceOptions, orderOptions);
}

void LNewBusinessSetNotesAndFooterText(const LBusinessStore& business) {
    for (const DefaultNotesAndFooter& texts : kDefaultNotesAndFooters) {
        LRecord record;
        LOptionRecordOpen(business, record, texts.pszRecordKey);
        SetNotesAndFooter(record, texts.pszNotes, texts.pszFooter);
    }
}
