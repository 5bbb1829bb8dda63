#include "app/data/LProfile.h"

#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptions.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LSystemLocale.h"

#include <cstring>

namespace {

// The currency symbol and the number separators are used cut to this many bytes.
constexpr size_t kFormatSymbolBytes = 10;

constexpr const char* kHeldListNames[] = {
    kLListInvoices,        kLListInvoicesRecurring, kLListInvoicesDrafts, kLListOrders,
    kLListOrdersRecurring, kLListOrdersDrafts,      kLListQuotes,         kLListQuotesDrafts,
    kLListCreditNotes,     kLListCreditNotesDrafts, kLListSalesPerson,
};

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

// Lengths are kept in inches on a system that does not measure in metric units.
int MeasurementUnitsOfSystem() {
    return LSystemLocaleGet().bMetric ? 0 : 1;
}

void CopySymbol(char* out, const char* text) {
    LCharsetsCopyCut(out, kFormatSymbolBytes + 1, text, strlen(text));
}

// The stored text, the default only when the field is absent.
void ReadSymbol(const LRecord& options, const char* field, const char* defaultValue, char* out) {
    char text[kLFixedBufferSize];
    options.GetString(field, defaultValue, text);
    CopySymbol(out, text);
}

void SetNotesAndFooter(LRecord& record, const char* notes, const char* footer) {
    record.SetString("NotesText", notes);
    record.SetString("FooterText", footer);
}

} // namespace

LProfile::LProfile() : m_measurementUnits(MeasurementUnitsOfSystem() != 0) {
    LFile::GetSharedDataFolderApp(m_szFolder);
    Create();
    Reload();
}

LProfile::~LProfile() {
    Destroy();
}

void LProfile::Create() {
    if (!LFile::TestFileExists(m_szFolder))
        LFile::CreateFolderTree(m_szFolder);
    m_pStore.Set(new LFileStoreDataStore(m_szFolder));
    for (int list = 0; list < kHeldListCount; ++list)
        m_lists[list].Set(new LFileStoreListBase(*m_pStore, kHeldListNames[list], kLListKeyField));
}

void LProfile::Destroy() {
    for (LPtr<LFileStoreListBase>& list : m_lists)
        list.Set(nullptr);
    m_pStore.Set(nullptr);
}

void LProfile::SetDatabaseName(const char* folder) {
    Destroy();
    if (folder && folder[0])
        utf8strlcpy(m_szFolder, folder, sizeof m_szFolder);
    else
        LFile::GetSharedDataFolderApp(m_szFolder);
    Create();
    Reload();
}

void LProfile::Reload() {
    // 1. The "Options" record.
    LOptions options;
    LOptionRecordOpen(*this, options);
    // 2. The formats.
    ReadFormats(options);
    // 3. A seeded business is left as it is.
    if (options.GetBool("Init", false))
        return;
    // 4. First use.
    SeedNewBusiness(options);
}

void LProfile::ReadFormats(const LOptions& options) {
    ReadSymbol(options, "CurrencySymbol", kLDefaultCurrencySymbol,
               m_currencyProfile.szCurrencySymbol);
    m_currencyProfile.iSymbolPosition = options.GetInt("CurrencyOrder", kLDefaultCurrencyOrder);
    m_currencyProfile.iCurrencyDigits = options.GetInt("CurrencyDigits", kLDefaultCurrencyDigits);
    ReadSymbol(options, "DecimalSymbol", kLDefaultDecimalSymbol,
               m_currencyProfile.szDecimalSeparator);
    ReadSymbol(options, "ThousandsSymbol", kLDefaultThousandsSymbol,
               m_currencyProfile.szGroupingSeparator);
    m_measurementUnits.iInches = options.GetInt("MeasurementUnits", kLDefaultMeasurementUnits);
}

void LProfile::SeedNewBusiness(LOptions& options) {
    // 1. Invoice and order notes.
    LInvoiceOptions invoiceOptions;
    LOrderOptions orderOptions;
    LOptionRecordOpen(*this, invoiceOptions);
    LOptionRecordOpen(*this, orderOptions);
    SetNotesAndFooter(invoiceOptions, kPaymentQuestionsNotes, kThanksFooter);
    SetNotesAndFooter(orderOptions, kPaymentQuestionsNotes, kThanksFooter);
    // 2. The other documents' notes.
    OptionsSetNotesAndFooterText();
    // 3. Empty symbols take their defaults.
    if (!m_currencyProfile.szCurrencySymbol[0])
        CopySymbol(m_currencyProfile.szCurrencySymbol, kLDefaultCurrencySymbol);
    if (!m_currencyProfile.szDecimalSeparator[0])
        CopySymbol(m_currencyProfile.szDecimalSeparator, kLDefaultDecimalSymbol);
    if (!m_currencyProfile.szGroupingSeparator[0])
        CopySymbol(m_currencyProfile.szGroupingSeparator, kLDefaultThousandsSymbol);
    // 4. The formats become stored values.
    options.SetString("CurrencyType", QVLocaleGetCurrencyISO4217());
    options.SetString("CurrencySymbol", m_currencyProfile.szCurrencySymbol);
    options.SetInt("CurrencyOrder", m_currencyProfile.iSymbolPosition);
    options.SetInt("CurrencyDigits", m_currencyProfile.iCurrencyDigits);
    options.SetString("DecimalSymbol", m_currencyProfile.szDecimalSeparator);
    options.SetString("ThousandsSymbol", m_currencyProfile.szGroupingSeparator);
    options.SetInt("MeasurementUnits", MeasurementUnitsOfSystem());
    // 5. The country.
    char country[kLFixedBufferSize];
    LGetLocationCountryISO3166(country);
    options.SetString("CountryCode", country);
    // 6. The country's defaults.
    LTaxOptions taxOptions;
    LOptionRecordOpen(*this, taxOptions);
    LOptionsSetRegionalDefaults(*this, country, options, taxOptions, invoiceOptions, orderOptions);
    // 7. The mark of a seeded business.
    options.SetString("Init", "1");
    // 8. Saved as closed, "Options" last.
    taxOptions.Invalidate();
    orderOptions.Invalidate();
    invoiceOptions.Invalidate();
    options.Invalidate();
}

void LProfile::OptionsSetNotesAndFooterText() {
    for (const DefaultNotesAndFooter& texts : kDefaultNotesAndFooters) {
        LRecord record;
        LOptionRecordOpen(*this, record, texts.pszRecordKey);
        SetNotesAndFooter(record, texts.pszNotes, texts.pszFooter);
    }
}
