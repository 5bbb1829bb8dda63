/*
 * Loads two settings pages from the business's stored options and writes them back when the sheet
 * is saved. Each page also stores one field as it is left, through LOptionStoredOnLeaving, which
 * holds the earlier value until a save forgets it or a cancel puts it back. The currency page
 * keeps symbol and name in step and redraws its sample lists in the symbol. A change of digits
 * takes its own path: CmCheck asks and notes the answer, CmOk leaves the digits alone, and
 * CmAfterSave runs the conversion under a progress window and reloads the business.
 */
#include "app/desktop/LRegionalPages.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LCurrencyTables.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <algorithm>
#include <cstring>

namespace {

// The date the date-format list shows each row with.
constexpr const char* kSampleDate = "2000-12-25";
constexpr const char* kDefaultDecimalSymbol = ".";

// A stored choice outside its list selects nothing.
void SelectIndex(LMacWindow& window, int id, int index, int count) {
    // With a count of 2, stored 0 and 1 select their rows, while 2 or a negative number becomes
    // -1.
    window.PDLSetCurSel(id, index >= 0 && index < count ? index : -1);
}

} // namespace

// --- Regional page ---

LRegionalPage::LRegionalPage(LProfile& business)
    : LEmbeddedPage(false, false, false), m_business(business) {}

LRegionalPage::~LRegionalPage() {
    // Called here while this class's members and overrides still exist; from a base destructor,
    // virtual calls would no longer reach them.
    Destroy();
}

void LRegionalPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    LOptions options;
    LOptionRecordOpen(m_business, options);
    char text[kLFixedBufferSize];
    // The list has to be filled before the stored country can be searched for in it.
    PDLFill(kIdRegionalCountry, szaCountryOptions);
    options.GetOptionText("CountryCode", text);
    // The option holds a code but the list shows names, so the code is translated first. An empty
    // code or an empty name leaves the list without a selection.
    const char* country = text[0] ? LGetCountryFromCountryCode(text) : "";
    PDLSetCurSel(kIdRegionalCountry, country[0] ? PDLFindString(kIdRegionalCountry, country) : -1);
    options.GetOptionText("DecimalSymbol", text);
    SetText(kIdRegionalDecimal, text);
    options.GetOptionText("ThousandsSymbol", text);
    SetText(kIdRegionalThousands, text);
    // Rows are added in table order, so a row's number in the list is its index in aDateFormats.
    // CmOk relies on this when it reads the chosen row back.
    for (const LDateFormatRow& row : aDateFormats) {
        LQVFormatDate(eDateFormat(row.format), eDateOrder(row.order), row.separator, kSampleDate,
                      text);
        PDLAddString(kIdRegionalDate, text);
    }
    // The separator is stored as one character but looked up as text, so it gets a closing zero.
    const char separator[2] = {options.GetPrintedDateSeparator(), 0};
    PDLSetCurSel(kIdRegionalDate, LDateFormatRowFind(options.GetOptionInt("PrintedDateFormat"),
                                                     options.GetPrintedDateOrder(), separator));
    PDLFill(kIdRegionalUnits, szaUnits);
    SelectIndex(*this, kIdRegionalUnits, options.GetOptionInt("MeasurementUnits"), 2);
}

bool LRegionalPage::CmOk() {
    // What is saved below now stands, so a later PutBack must find nothing to restore.
    m_units.Forget();
    LOptions options;
    LOptionRecordOpen(m_business, options);
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdRegionalDecimal, text);
    // An emptied decimal symbol falls back to "."; an emptied thousands symbol is stored empty.
    options.SetString("DecimalSymbol", text[0] ? text : kDefaultDecimalSymbol);
    GetTextAndTrim(kIdRegionalThousands, text);
    options.SetString("ThousandsSymbol", text);
    const int row = PDLGetCurSel(kIdRegionalDate);
    // With no row selected, the three date fields keep their stored values. Otherwise they are
    // written together, because a row stands for the combination of format, order and separator.
    if (row >= 0 && row < kDateFormatRowCount) {
        const LDateFormatRow& date = aDateFormats[row];
        const char separator[2] = {date.separator, 0};
        options.SetInt("PrintedDateFormat", date.format);
        options.SetInt("PrintedDateOrder", date.order);
        options.SetString("PrintedDateSeparator", separator);
    }
    if (PDLGetCurSel(kIdRegionalUnits) >= 0)
        options.SetInt("MeasurementUnits", PDLGetCurSel(kIdRegionalUnits));
    // The buffer still holds the thousands symbol. Without this reset, a page with no country
    // selected would look that symbol up as a country name; with it, an empty code is stored.
    text[0] = 0;
    if (PDLGetCurSel(kIdRegionalCountry) >= 0)
        PDLGetText(kIdRegionalCountry, text);
    options.SetString("CountryCode", text[0] ? LGetCountryCodeFromCountry(text) : "");
    return true;
}

void LOptionStoredOnLeaving::Store(LProfile& business, const char* value) {
    {
        // The block ends the options object before the business reloads.
        LOptions options;
        LOptionRecordOpen(business, options);
        // Only the first store records the old value. If the field held "$" and the page is left
        // with "€" and later with "£", m_value stays "$", and that is what PutBack restores.
        if (!m_kept) {
            m_kept = true;
            // Kept apart from the value because a missing field and an empty one both read as ""
            // below.
            m_existed = options.TestFieldExists(m_field);
            LStringLongTemplate<char> stored;
            options.GetString(m_field, "", stored);
            m_value = stored.c_str();
        }
        options.SetString(m_field, value);
    }
    business.Reload();
}

void LOptionStoredOnLeaving::PutBack(LProfile& business) {
    if (!m_kept)
        return;
    // Cleared so that a second call does nothing and the next Store records the field afresh.
    m_kept = false;
    {
        LOptions options;
        LOptionRecordOpen(business, options);
        if (m_existed)
            options.SetString(m_field, m_value.c_str());
        else
            options.DeleteField(m_field);
    }
    business.Reload();
}

void LRegionalPage::Deactivate() {
    // The unit is stored even when unchanged, which also reloads the business. With nothing
    // selected, neither happens.
    const int units = PDLGetCurSel(kIdRegionalUnits);
    if (units >= 0)
        m_units.StoreInt(m_business, units);
}

bool LRegionalPage::CmCancel() {
    // Does nothing, not even a reload, if the page was not left since it was last saved or put
    // back.
    m_units.PutBack(m_business);
    return true;
}

void LRegionalPage::CmHelp() {
    LOpenHelpPage(hWindow, "regional");
}

// --- Currency page ---

LCurrencyPage::LCurrencyPage(LProfile& business)
    : LEmbeddedPage(false, false, false), m_business(business) {}

LCurrencyPage::~LCurrencyPage() {
    Destroy();
}

// The texts end with a null pointer. With current "€" and the texts "$", "€", "£", the box lists
// "€", "$", "£"; the comparison keeps the current text from appearing twice.
void LFillComboboxWithCurrent(LMacWindow& window, int id, const char* const* texts,
                              const char* current) {
    window.CBClear(id);
    if (current[0])
        window.CBAddString(id, current);
    for (; *texts; ++texts)
        if (strcmp(*texts, current) != 0)
            window.CBAddString(id, *texts);
    window.SetText(id, current);
}

namespace {

void FillSamples(LMacWindow& window, int id, const char* const* patterns, const char* symbol) {
    // Read before the list is cleared. The same patterns return in the same order, so the row
    // number still means the same choice although its text now shows another symbol.
    const int selected = window.PDLGetCurSel(id);
    window.PDLClear(id);
    char text[kLFixedBufferSize];
    for (; *patterns; ++patterns) {
        LCurrencySampleText(*patterns, symbol, text, sizeof text);
        window.PDLAddString(id, text);
    }
    window.PDLSetCurSel(id, selected);
}

} // namespace

void LFillCurrencySamples(LMacWindow& window, int orderId, int digitsId, const char* symbol) {
    FillSamples(window, orderId, szaCurrencyOrder, symbol);
    FillSamples(window, digitsId, szaCurrencyDigits, symbol);
}

void LCurrencyPage::FillComboboxList(int id, const char* const* texts, const char* current) {
    LFillComboboxWithCurrent(*this, id, texts, current);
}

void LCurrencyPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    LOptions options;
    LOptionRecordOpen(m_business, options);
    char text[kLFixedBufferSize];
    options.GetOptionText("CurrencySymbol", text);
    FillComboboxList(kIdCurrencySymbol, szaCommonCurrencySymbols, text);
    options.GetOptionText("CurrencyName", text);
    FillComboboxList(kIdCurrencyName, szaCommonCurrencyNames, text);
    // Read a second time because the buffer now holds the currency name.
    options.GetOptionText("CurrencySymbol", text);
    LFillCurrencySamples(*this, kIdCurrencyOrder, kIdCurrencyDigits, text);
    SelectIndex(*this, kIdCurrencyOrder, options.GetOptionInt("CurrencyOrder"),
                kCurrencyOrderCount);
    SelectIndex(*this, kIdCurrencyDigits, options.GetOptionInt("CurrencyDigits"),
                kCurrencyDigitsCount);
    // Hooked up after the boxes are filled, so the initial texts are not handled as edits. Typing
    // and picking from the list lead to the same command.
    for (int id : {kIdCurrencySymbol, kIdCurrencyName}) {
        const int command =
            id == kIdCurrencySymbol ? kCmCurrencySymbolChanged : kCmCurrencyNameChanged;
        CBNoAutoComplete(id);
        HandleCBTextChange(id, command);
        HandleCBSelChange(id, command);
    }
}

// Both texts go into the lookup, and a null answer leaves the name box alone, so a symbol without
// a match does not wipe out a name already entered.
void LCurrencyPage::CmUpdateCurrencyNamePDL() {
    char symbol[kLFixedBufferSize], name[kLFixedBufferSize];
    GetText(kIdCurrencySymbol, symbol);
    GetText(kIdCurrencyName, name);
    if (const char* matching = LCurrencyNameForSymbol(symbol, name))
        CBSetText(kIdCurrencyName, matching);
}

// The reverse of CmUpdateCurrencyNamePDL: the name leads, and a null answer keeps the symbol.
void LCurrencyPage::CmUpdateCurrencySymbolPDL() {
    char symbol[kLFixedBufferSize], name[kLFixedBufferSize];
    GetText(kIdCurrencySymbol, symbol);
    GetText(kIdCurrencyName, name);
    if (const char* matching = LCurrencySymbolForName(name, symbol))
        CBSetText(kIdCurrencySymbol, matching);
}

void LCurrencyPage::Command(int id, int detail) {
    switch (id) {
    case kCmCurrencySymbolChanged:
        CmUpdateCurrencyNamePDL();
        ShowSymbolInSamples();
        return;
    case kCmCurrencyNameChanged:
        // This may replace the symbol, so the samples are redrawn after it, not before.
        CmUpdateCurrencySymbolPDL();
        ShowSymbolInSamples();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

void LCurrencyPage::ShowSymbolInSamples() {
    char symbol[kLFixedBufferSize];
    GetText(kIdCurrencySymbol, symbol);
    LFillCurrencySamples(*this, kIdCurrencyOrder, kIdCurrencyDigits, symbol);
}

// Reads the stored option, not the list's selection, so CmCheck can compare the two and
// CmAfterSave can still learn the old count.
int LCurrencyPage::StoredDigits() const {
    LOptions options;
    LOptionRecordOpen(m_business, options);
    return options.GetOptionInt("CurrencyDigits");
}

bool LCurrencyPage::CmCheck() {
    // The question comes with the other pages' checks; the conversion only once every page
    // saved, as the last step of the sheet's one change.
    const int digits = PDLGetCurSel(kIdCurrencyDigits);
    // The question appears only when a row is selected and differs from the stored digits. With 2
    // stored and row 0 chosen, "変更" sets 0; declining sets -1, and the check passes either way, so
    // the other settings can still be saved.
    m_iConvertTo =
        digits >= 0 && digits != StoredDigits() && LCurrencyDigitsAsk(*this) ? digits : -1;
    return true;
}

bool LCurrencyPage::CmAfterSave() {
    // Taken and cleared before the work starts, so one answer leads to at most one conversion,
    // even if that fails.
    const int digits = m_iConvertTo;
    m_iConvertTo = -1;
    // The conversion stores the digits itself.
    return digits < 0 || LCurrencyDigitsConvert(*this, m_business, StoredDigits(), digits);
}

bool LCurrencyPage::CmOk() {
    // From here on, cancelling must not bring the earlier symbol back.
    m_symbol.Forget();
    LOptions options;
    LOptionRecordOpen(m_business, options);
    char text[kLFixedBufferSize];
    GetText(kIdCurrencySymbol, text);
    options.SetString("CurrencySymbol", text);
    GetTextAndTrim(kIdCurrencyName, text);
    options.SetString("CurrencyName", text);
    // The digits are left out on purpose: StoredDigits must still give the old count when
    // CmAfterSave runs.
    if (PDLGetCurSel(kIdCurrencyOrder) >= 0)
        options.SetInt("CurrencyOrder", PDLGetCurSel(kIdCurrencyOrder));
    return true;
}

// There is no unselected state here as there is for the units, so an empty symbol is stored too.
void LCurrencyPage::Deactivate() {
    char symbol[kLFixedBufferSize];
    GetTextAndTrim(kIdCurrencySymbol, symbol);
    m_symbol.Store(m_business, symbol);
}

bool LCurrencyPage::CmCancel() {
    m_symbol.PutBack(m_business);
    return true;
}

void LCurrencyPage::CmHelp() {
    LOpenHelpPage(hWindow, "currency");
}

bool LCurrencyDigitsChange(LMacWindow& parent, LProfile& business, int oldDigits, int newDigits) {
    return LCurrencyDigitsAsk(parent) &&
           LCurrencyDigitsConvert(parent, business, oldDigits, newDigits);
}

bool LCurrencyDigitsAsk(LMacWindow& parent) {
    LAlert question(parent.hWindow,
                    "金額の桁数を変更すると、作成済み請求書の金額が破損します。続行してもよろしいで"
                    "すか？",
                    "桁数変更の確認");
    question.iStyle = kLAlertStyleWarning;
    question.SetButtonText(1, "変更");
    question.SetButtonText(2, "変更しない");
    // Only the first button counts as consent; any other result is a refusal.
    return question._Run() == 1;
}

bool LCurrencyDigitsConvert(LMacWindow& parent, LProfile& business, int oldDigits, int newDigits) {
    int statementMin = 0;
    {
        // Read ahead and handed to the job with the digits; the block ends the company record
        // object before the job starts.
        LCompanyOptions company;
        LOptionRecordOpen(business, company);
        statementMin = company.GetOptionInt("AutoStatementMin");
    }
    // Stored digits outside the list are taken as the nearest they can mean.
    ProcessChangeCurrencyFormat job{&business, std::clamp(oldDigits, 0, kCurrencyDigitsCount - 1),
                                    newDigits, statementMin};
    LProcessDialogConfirmCancel<ProcessChangeCurrencyFormat> progress(
        "通貨のフォーマットを変更",
        "金額の桁数変更処理をキャンセルすると既存のデータが破損する可能性があります。変更をキー"
        "プしキャンセルを中止する場合はここをクリック。",
        job);
    progress.Open(parent.hWindow);
    // Done on every outcome, before the result is looked at, so no return path skips it.
    business.Reload();
    if (progress.result == kLProcessDone)
        return true;
    // Only a stopped job gets this alert. Any other unfinished result just returns false, with no
    // message from here.
    if (progress.result == kLProcessStopped) {
        LAlert cancelled(parent.hWindow, "通貨のフォーマット変更処理がキャンセルされました。",
                         "通貨フォーマットの変更に失敗しました");
        cancelled.iStyle = kLAlertStyleCritical;
        cancelled.SetButtonText(1, "OK");
        cancelled._Run();
    }
    return false;
}
