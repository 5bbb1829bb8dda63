/*
 * Runs a new business through up to four pages and then applies end steps. Each page fills its
 * controls in InitDialog and writes its own option record in CmOk, so what an earlier page stored
 * stays when a later one is cancelled. Open decides which pages exist before the first is shown:
 * the currency page needs an empty currency symbol, the province page a location in Canada.
 * LStartWizardRun then fills gaps, sets the tax columns and reloads the business, whether the
 * wizard was finished or not. The pages share no data but the business they refer to.
 */
#include "app/desktop/LStartWizard.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LCurrencyTables.h"
#include "app/data/LNewBusiness.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LSalesPersons.h"
#include "app/data/LTaxDefaults.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LRegionalPages.h"
#include "app/layouts/DlgGendlgSTARTWIZARD.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LSystemLocale.h"
#include "llib/gen/LUser.h"
#include "llib/gen/LWebPage.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int kBubbleWarning = 2;
constexpr int kCmSymbolChosen = 1001;
constexpr int kCmNameChosen = 1002;
constexpr int kCmProvinceList = 1000;
// The longest locale currency symbol the wizard proposes, in bytes.
constexpr size_t kSymbolMaxBytes = 5;
constexpr const char* kDefaultSymbol = "$";
constexpr const char* kCanada = "CA";

void LocationCountry(char* out) {
    LGetLocationCountryISO3166(out);
}

bool IsInCanada() {
    // The buffer is kLFixedBufferSize bytes, and the comparison is exact: "CA" matches, "ca" does
    // not.
    char country[kLFixedBufferSize];
    LocationCountry(country);
    return strcmp(country, kCanada) == 0;
}

// The system's language is the locale's part before "_" ("ja", not French, when the
// locale names none).
bool IsFrench() {
    const char* locale = LSystemLocaleGet().szIdentifier;
    // The language part must be exactly two characters long: "fr_CA.UTF-8" stops at 2 and matches,
    // while a three-letter code starting with "fr" stops at 3 and does not.
    return strcspn(locale, "_.@") == 2 && strncmp(locale, "fr", 2) == 0;
}

LDialog::OpenGenData PageLayout(const char* caption, int height, LDialogGenData::Builder builder) {
    return LDialog::OpenGenData(caption, kDlgGendlgSTARTWIZARDWidth, height, builder, false);
}

} // namespace

void StartWizardPage::CmHelp() {
    LOpenHelpPage(hWindow, "startup");
}

// --- Page 1, the name ---

void StartWizardPageCompanyName::InitDialog() {
    TextPromptSet(kIdStartWizardName, "例： Acme株式会社");
    LCompanyOptions company;
    // Shows the name already stored, so running the wizard again on a named business starts from
    // that name.
    LOptionRecordOpen(business, company);
    char name[kLFixedBufferSize];
    company.GetString("Name", "", name);
    SetText(kIdStartWizardName, name);
}

bool StartWizardPageCompanyName::CmOk() {
    // Twice the size of a name, so that surrounding spaces can be trimmed off and a name that is
    // too long is still seen as such and refused instead of being cut to fit.
    char text[kLFixedBufferSize * 2];
    GetText(kIdStartWizardName, text, sizeof text);
    const char* name = LStringTrim(text);
    if (!name[0] || strlen(name) >= kLFixedBufferSize) {
        BubbleTipShow(bubbleTip, kIdStartWizardName,
                      name[0] ? "会社名を短くしてください。" : "会社名を入力してください。",
                      kBubbleWarning);
        return false;
    }
    // Comes before the first write, so a refused name leaves the stored one and the regional
    // options untouched. An empty result means no clash.
    const std::string clash = LBusinessNameClash(business.GetDatabaseName(), name);
    if (!clash.empty()) {
        BubbleTipShow(bubbleTip, kIdStartWizardName, LBusinessNameClashMessage(clash).c_str(),
                      kBubbleWarning);
        return false;
    }
    {
        // The inner block ends this record's life before LSetDefaultOptions works on the same
        // business.
        LCompanyOptions company;
        LOptionRecordOpen(business, company);
        company.SetString("Name", name);
    }
    char country[kLFixedBufferSize];
    LocationCountry(country);
    // Runs each time this page is passed. The currency page writes after it, so the user's symbol
    // and name are stored over the defaults.
    LSetDefaultOptions(business, country);
    return true;
}

// --- Page 2, the currency ---

void StartWizardPageCurrencySettings::FillComboboxList(int id, const char* const* texts,
                                                       const char* current) {
    LFillComboboxWithCurrent(*this, id, texts, current);
}

void StartWizardPageCurrencySettings::InitDialog() {
    char symbol[kLFixedBufferSize], name[kLFixedBufferSize], minor[kLFixedBufferSize];
    const char* locale = LSystemLocaleGet().szCurrencySymbol;
    // Room for five bytes and the terminator. A three-byte "€" fits; a locale without a symbol
    // gives "$".
    LCharsetsCopyCut(symbol, kSymbolMaxBytes + 1, locale[0] ? locale : kDefaultSymbol,
                     strlen(locale[0] ? locale : kDefaultSymbol));
    // The name is looked up from the symbol as cut above, so the two boxes start as a pair. The
    // minor unit has to be received but is not shown.
    LGetLocaleCurrencyFullName(symbol, name, minor);
    FillComboboxList(kIdStartWizardSymbol, szaCommonCurrencySymbols, symbol);
    FillComboboxList(kIdStartWizardCurrencyName, szaCommonCurrencyNames, name);
    for (int id : {kIdStartWizardSymbol, kIdStartWizardCurrencyName})
        CBNoAutoComplete(id);
    // Registered once both boxes hold their starting values; Command answers these two ids.
    HandleCBSelChange(kIdStartWizardSymbol, kCmSymbolChosen);
    HandleCBSelChange(kIdStartWizardCurrencyName, kCmNameChosen);
}

void StartWizardPageCurrencySettings::Command(int id, int detail) {
    if (id != kCmSymbolChosen && id != kCmNameChosen) {
        StartWizardPage::Command(id, detail);
        return;
    }
    char symbol[kLFixedBufferSize], name[kLFixedBufferSize];
    GetText(kIdStartWizardSymbol, symbol);
    GetText(kIdStartWizardCurrencyName, name);
    // A chosen entry sets the other box to its first pair.
    if (id == kCmSymbolChosen) {
        // A symbol with no known name gives null and leaves the other box as it is, so the user
        // can combine a symbol and a name of their own. The name branch does the same.
        if (const char* matching = LCurrencyNameForSymbol(symbol, ""))
            CBSetText(kIdStartWizardCurrencyName, matching);
    } else if (const char* matching = LCurrencySymbolForName(name, "")) {
        CBSetText(kIdStartWizardSymbol, matching);
    }
}

bool StartWizardPageCurrencySettings::CmOk() {
    char symbol[kLFixedBufferSize], name[kLFixedBufferSize];
    GetTextAndTrim(kIdStartWizardSymbol, symbol);
    GetTextAndTrim(kIdStartWizardCurrencyName, name);
    LOptions options;
    LOptionRecordOpen(business, options);
    options.SetString("CurrencySymbol", symbol);
    // The singular is stored as the plural, in any case: "dollar" becomes "Dollars". The whole
    // text must match, so "US Dollar" is kept as typed.
    options.SetString("CurrencyName", strcasecmp(name, "Dollar") == 0 ? "Dollars" : name);
    return true;
}

// --- Page 3, address and contact ---

void StartWizardPageCompanyDetails::InitDialog() {
    EditPromptSet(kIdStartWizardAddress, "[住所を入力してください]");
    EditPromptSet(kIdStartWizardContact, "[電話番号、Fax番号、電子メールを入力してください]");
}

bool StartWizardPageCompanyDetails::CmOk() {
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    for (const auto& [id, field] : {std::pair{kIdStartWizardAddress, "Address"},
                                    std::pair{kIdStartWizardContact, "Contact"}}) {
        LStringLongTemplate<char> text;
        GetText(id, text);
        // InitDialog shows prompts, not the stored address and contact, so an empty box means
        // nothing was entered. Skipping it keeps what is stored.
        if (text.c_str()[0])
            company.SetString(field, text.c_str());
    }
    return true;
}

// --- Page 4, the province ---

void StartWizardCountryPage::InitDialog() {
    PDLFill(kIdStartWizardProvince, aszProvinces);
    HandlePDLSelChange(kIdStartWizardProvince, kCmProvinceList);
    UpdateProvincePDL();
}

void StartWizardCountryPage::UpdateProvincePDL() {
    const bool canada = IsInCanada();
    // Outside Canada the list shows kProvinceNone and is disabled. In Canada a French system
    // proposes Quebec and every other language Ontario; the user can change either.
    PDLSetCurSel(kIdStartWizardProvince, !canada      ? kProvinceNone
                                         : IsFrench() ? kProvinceQuebec
                                                      : kProvinceOntario);
    EnableControl(kIdStartWizardProvince, canada);
}

void StartWizardCountryPage::Command(int id, int detail) {
    // A new selection needs no action now, since CmOk reads the list.
    if (id == kCmProvinceList)
        return;
    StartWizardPage::Command(id, detail);
}

bool StartWizardCountryPage::CmOk() {
    const int province = PDLGetCurSel(kIdStartWizardProvince);
    // A negative index means no selection: the page is passed and the tax options stay as they
    // are.
    if (province < 0)
        return true;
    LTaxOptions tax;
    LOptionRecordOpen(business, tax);
    // The list counts from 0 and the tax function is given a number one higher, so the first entry
    // is passed as 1.
    LTaxOptionsSetCanadaRates(tax, province + 1);
    return true;
}

// --- The wizard ---

NewBusinessWizard::NewBusinessWizard(LProfile& business)
    : business(business), namePage(business), currencyPage(business), detailsPage(business),
      countryPage(business) {}

NewBusinessWizard::~NewBusinessWizard() = default;

bool NewBusinessWizard::Open(QWidget* parentView, const char* title) {
    AddPage(namePage,
            PageLayout(kDlgGendlgSTARTWIZARDCaption, kDlgGendlgSTARTWIZARD1Height,
                       DlgGendlgSTARTWIZARD1<LDialog>),
            "会社名", "", true);
    // Tested while the pages are being added, before the name page has applied any regional
    // defaults. A currency those defaults bring does not remove this page.
    if (!business.GetCurrencyProfile().szCurrencySymbol[0])
        AddPage(currencyPage,
                PageLayout(kDlgGendlgSTARTWIZARDCaption, kDlgGendlgSTARTWIZARDCURRENCYHeight,
                           DlgGendlgSTARTWIZARDCURRENCY<LDialog>),
                "通貨設定", "国を選択", true);
    AddPage(detailsPage,
            PageLayout(kDlgGendlgSTARTWIZARDCaption, kDlgGendlgSTARTWIZARD2Height,
                       DlgGendlgSTARTWIZARD2<LDialog>),
            "会社詳細", "", true);
    if (IsInCanada())
        AddPage(countryPage,
                PageLayout(kDlgGendlgSTARTWIZARDCOUNTRYCaption, kDlgGendlgSTARTWIZARDCOUNTRYHeight,
                           DlgGendlgSTARTWIZARDCOUNTRY<LDialog>),
                "地域の設定", "国を選択してください", true);
    return LWizard::Open(parentView, title);
}

bool LStartWizardRun(LProfile& business, QWidget* parentView) {
    bool finished = false;
    {
        // The block destroys the wizard and its pages before the end steps open the same records.
        NewBusinessWizard wizard(business);
        finished = wizard.Open(parentView, kStartWizardCaption);
    }
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    char name[kLFixedBufferSize];
    company.GetString("Name", "", name);
    // The placeholder is for a business that still has no name. Cancelling on page 3 keeps the
    // name stored by page 1, and finishing never brings the placeholder.
    if (!finished && !name[0])
        company.SetString("Name", kStartWizardDefaultName);
    company.Invalidate();
    char login[kLFixedBufferSize];
    LGetLoginName(login);
    if (login[0])
        LSalesPersonAdd(business, login);
    {
        LOptions options;
        LOptionRecordOpen(business, options);
        // The rate column and the tax amount per row follow VAT together; the percentage is always
        // switched on and the tax name off.
        const char* taxColumn = IsVATApplicable() ? "1" : "0";
        options.SetString("DisplayTaxRateColumn", taxColumn);
        options.SetString("DisplayRowTaxPercentage", "1");
        options.SetString("DisplayRowTaxName", "0");
        options.SetString("DisplayRowTaxAmount", taxColumn);
    }
    // Reloaded after the options above are set; the company record is then opened afresh to point
    // ActiveCurrency at this business's own database name.
    business.Reload();
    LCompanyOptions reopened;
    LOptionRecordOpen(business, reopened);
    reopened.SetString("ActiveCurrency", business.GetDatabaseName());
    return finished;
}
