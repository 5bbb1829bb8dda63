/*
 * Edits the business's taxes and the options that show or preselect them, and holds the dialog for
 * one tax. Taxes are numbered fields from 1 to TaxSystem in the tax options record; a list row
 * carries its number as item data, and the default drop-down uses it as an index, with 0 for no
 * tax. Add, edit, delete and reset change the taxes when their command runs, then refill the list
 * and the drop-down, whereas the check boxes and the default wait for CmOk. Renames and removals
 * are carried on into stored documents under progress windows.
 */
#include "app/desktop/LTaxPage.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LChangeRefProcess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LTaxListChanges.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTaxRemoval.h"
#include "app/desktop/LResetTaxWizard.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/layouts/DlgGendlgTAX.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LInputText.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LProcessDialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBubbleWarning = 2;
constexpr int kCmSelectionChanged = 12429;
constexpr int kCmTaxSystemChanged = 1001;
constexpr const char* kNoTaxDefault = "非課税";
constexpr const char* kNoTaxName = "なし";
constexpr const char* kRenameCaption = "税金名を変更";
constexpr const char* kRemovalCaption = "取引から税金を削除";
constexpr const char* kSortSettings = "TaxRatesListSortSettings";
constexpr double kRateLimit = 100;

const LVColDynamicGlobal kTaxColumns[] = {{"名前", 15, 0, 1}, {"率", 10, 0, 1}, {nullptr, 0, 0, 0}};

// Ties a check box to one yes/no field of an option record. InitDialog and CmOk both walk the
// table, so a row added to it is loaded and saved without further code.
struct Display {
    int id;
    const char* record;
    const char* field;
};
constexpr Display kDisplays[] = {
    {kIdTaxInclusive, kLTaxOptionsRecord, "TaxInclusive"},
    {kIdTaxDefaultExempt, kLTaxOptionsRecord, "DefaultExempt"},
    {kIdTaxCombinedSeparately, kLInvoiceOptionsRecord, "DisplayCombinedTaxSeparately"},
    {kIdTaxRateColumn, kLOptionsRecord, "DisplayTaxRateColumn"},
    {kIdTaxRowPercentage, kLOptionsRecord, "DisplayRowTaxPercentage"},
    {kIdTaxRowName, kLOptionsRecord, "DisplayRowTaxName"},
    {kIdTaxRowAmount, kLOptionsRecord, "DisplayRowTaxAmount"},
};

// Returns the number of the pressed button, 1 for the one labelled first; callers treat any other
// number as a refusal.
int Ask(QWidget* parent, const char* text, const char* caption, const char* first,
        const char* second) {
    LAlert alert(parent, text, caption);
    alert.SetButtonText(1, first);
    if (second)
        alert.SetButtonText(2, second);
    return alert._Run();
}

// Carries a changed tax name on under a progress window. OfferRemovalFromDocuments uses it too,
// with kNoTaxName as the new name.
void RunRename(LProfile& business, QWidget* parent, const char* oldName, const char* newName) {
    ProcessChangeTaxName job(business, oldName, newName);
    LProcessDialog<ProcessChangeTaxName> progress(kRenameCaption, job);
    progress.Open(parent);
}

} // namespace

// --- The page ---

LTaxPage::LTaxPage(LProfile& business) : LEmbeddedPage(false, true, false), m_business(business) {}

// A virtual call made from here still reaches this class's DestroyDialog; from the base destructor
// it no longer would.
LTaxPage::~LTaxPage() {
    Destroy();
}

void LTaxPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    LVInit(kIdTaxList, kTaxColumns);
    LVSetMultipleSelection(kIdTaxList, true);
    // Has to come before FillList, which ends by sorting.
    LVSorterInit(this, kIdTaxList, kSortSettings);
    FillList();
    HandleLVSelChange(kIdTaxList, kCmSelectionChanged);
    HandleLVDoubleClick(kIdTaxList, kIdTaxEdit);
    const bool vat = IsVATApplicable();
    for (const Display& display : kDisplays) {
        // Without VAT the row amount box is hidden and its field is not read; CmOk skips it as
        // well, so the stored value survives.
        if (display.id == kIdTaxRowAmount && !vat)
            continue;
        LRecord record;
        LOptionRecordOpen(m_business, record, display.record);
        SetCheck(display.id, LOptionGetBool(record, display.record, display.field));
    }
    ShowControl(kIdTaxRowAmount, vat);
    // The drop-down is still empty at this point, so this fills it and selects the stored default.
    CmTaxSystemChanged();
}

void LTaxPage::DestroyDialog() {
    LVDestroy(kIdTaxList);
    LEmbeddedPage::DestroyDialog();
}

bool LTaxPage::CmOk() {
    const bool vat = IsVATApplicable();
    {
        // The inner scope ends this record's life before the loop opens the option records, the
        // tax options among them.
        LTaxOptions tax;
        LOptionRecordOpen(m_business, tax);
        // Row 0 is the no-tax entry, so the row index is the tax number itself. A selection of -1,
        // meaning none, is stored as 0.
        tax.SetInt("DefaultRate", std::max(0, PDLGetCurSel(kIdTaxDefault)));
    }
    for (const Display& display : kDisplays) {
        if (display.id == kIdTaxRowAmount && !vat)
            continue;
        LRecord record;
        LOptionRecordOpen(m_business, record, display.record);
        record.SetString(display.field, GetCheck(display.id) ? "1" : "0");
    }
    return true;
}

void LTaxPage::EnableControls() {
    const int selected = LVGetSelCount(kIdTaxList);
    // Editing needs exactly one row, while deleting accepts several.
    EnableControl(kIdTaxEdit, selected == 1);
    EnableControl(kIdTaxDelete, selected > 0);
    EnableControl(kIdTaxReset, LVGetCount(kIdTaxList) > 0);
    EnableControl(kIdTaxRowPercentage, GetCheck(kIdTaxRateColumn));
    EnableControl(kIdTaxRowName, GetCheck(kIdTaxRateColumn));
}

void LTaxPage::Command(int id, int detail) {
    switch (id) {
    case kIdTaxAdd:
        CmAdd();
        return;
    case kIdTaxEdit:
        CmEdit();
        return;
    case kIdTaxDelete:
        CmDelete();
        return;
    case kIdTaxReset:
        CmResetTaxRates();
        return;
    case kCmSelectionChanged:
        EnableControls();
        return;
    case kCmTaxSystemChanged:
        CmTaxSystemChanged();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

void LTaxPage::CmHelp() {
    LOpenHelpPage(hWindow, "tax");
}

void LTaxPage::FillList() {
    LTaxOptions tax;
    LOptionRecordOpen(m_business, tax);
    LVClear(kIdTaxList);
    const int count = tax.GetOptionInt("TaxSystem");
    for (int i = 1; i <= count; ++i) {
        char name[kLFixedBufferSize], rate[kLFixedBufferSize];
        tax.GetTaxName(i, name);
        // TaxCombined holds the definition of a combined tax, such as "A+B", and is empty for a
        // single one. The list shows the definition in place of a percentage.
        tax.GetString(LNumberedField("TaxCombined", i), "", rate);
        if (!rate[0]) {
            double first, second;
            bool compound;
            tax.GetTaxRate(i, first, second, compound);
            LQVFormatFloatToPercentageText(m_business.GetCurrencyProfile(), first, rate);
        }
        const int row = LVAddRow(kIdTaxList, name, rate);
        // Sorting moves rows, so the tax number travels with the row and must be read from here,
        // not worked out from the position.
        LVSetItemData(kIdTaxList, row, static_cast<unsigned long>(i));
    }
    if (LVGetCount(kIdTaxList) > 0)
        LVSetCurSel(kIdTaxList, 0);
    LVSorterSort();
}

// Rebuilds the drop-down from the record and tries to keep the user's choice, which may not have
// been saved yet. The choice is remembered as text, because an index could mean another tax after
// the list has changed.
void LTaxPage::CmTaxSystemChanged() {
    char shown[kLFixedBufferSize] = {};
    if (PDLGetCurSel(kIdTaxDefault) >= 0)
        PDLGetText(kIdTaxDefault, shown);
    PDLClear(kIdTaxDefault);
    PDLAddString(kIdTaxDefault, kNoTaxDefault);
    LTaxOptions tax;
    LOptionRecordOpen(m_business, tax);
    const int count = tax.GetOptionInt("TaxSystem");
    for (int i = 1; i <= count; ++i) {
        char name[kLFixedBufferSize];
        tax.GetTaxName(i, name);
        PDLAddString(kIdTaxDefault, name);
    }
    const int found = shown[0] ? PDLFindString(kIdTaxDefault, shown) : -1;
    const int stored = tax.GetOptionInt("DefaultRate");
    // The remembered name wins, then the stored number if it is in range, then no tax. With 3
    // taxes and the name gone, a stored 2 selects row 2 and a stored 5 selects row 0.
    PDLSetCurSel(kIdTaxDefault, found >= 0 ? found : stored >= 0 && stored <= count ? stored : 0);
}

void LTaxPage::CmAdd() {
    if (!LTaxRateDlgRun(m_business, hWindow, 0))
        return;
    FillList();
    CmTaxSystemChanged();
    LTaxOptions tax;
    LOptionRecordOpen(m_business, tax);
    // The dialog makes a lone tax the default, but CmTaxSystemChanged has just kept the entry
    // shown before, so the stored value is selected here.
    if (tax.GetOptionInt("TaxSystem") == 1)
        PDLSetCurSel(kIdTaxDefault, tax.GetOptionInt("DefaultRate"));
}

void LTaxPage::CmEdit() {
    const int row = LVGetFirstSel(kIdTaxList);
    if (row < 0)
        return;
    const int number = int(LVGetItemData(kIdTaxList, row));
    if (LTaxRateDlgRun(m_business, hWindow, number)) {
        FillList();
        LVSetCurSel(kIdTaxList, row);
        // Carries the new rate into the combined taxes that contain this one.
        UpdateCombinedTaxRates(number);
    }
    // Runs after a cancelled dialog too; the selection is then found again by its name.
    CmTaxSystemChanged();
}

void LTaxPage::UpdateCombinedTaxRates(int number) {
    LTaxOptions tax;
    LOptionRecordOpen(m_business, tax);
    char combined[kLFixedBufferSize];
    tax.GetString(LNumberedField("TaxCombined", number), "", combined);
    // The dialog offers single taxes alone as components, so a change to a combined tax has no
    // other rates to carry on to.
    if (combined[0])
        return;
    LTaxOptionsUpdateCombinedRates(tax);
}

void LTaxPage::ParseCombinedTaxString(const char* definition, char* first, char* second) {
    LTaxParseCombinedTaxString(definition, first, second);
}

void LTaxPage::UpdateCombinedTaxString(const char* deletedNames, const char* definition,
                                       char* out) {
    LTaxUpdateCombinedTaxString(deletedNames, definition, out);
}

// An empty list of names returns without asking.
void LTaxPage::OfferRemovalFromDocuments(const std::vector<std::string>& names, int kind) {
    if (names.empty() || Ask(hWindow, "記録済みの全ての取引から税金を削除しますか？",
                             "取引から税金を削除", "削除", "いいえ") != 1)
        return;
    for (const std::string& name : names) {
        // The removal runs first, while documents still carry the tax's own name; the rename then
        // turns that name into kNoTaxName.
        LTaxRemovalJob job(m_business, name.c_str(), LTaxRemovalKind(kind));
        LProcessDialog<LTaxRemovalJob> progress(kRemovalCaption, job);
        progress.Open(hWindow);
        RunRename(m_business, hWindow, name.c_str(), kNoTaxName);
    }
}

void LTaxPage::CmDelete() {
    const int first = LVGetFirstSel(kIdTaxList);
    char name[kLFixedBufferSize];
    if (first < 0 || !LVGetColumnString(kIdTaxList, first, 0, name)[0])
        return;
    if (Ask(hWindow, "選択した税率を削除します。よろしいですか？", "税率を削除", "削除",
            "キャンセル") != 1)
        return;
    std::vector<int> numbers;
    // Collects tax numbers from the item data of the selected rows, since the sorted order says
    // nothing about the numbers.
    for (int row = 0; row < LVGetCount(kIdTaxList); ++row)
        if (LVGetSel(kIdTaxList, row))
            numbers.push_back(int(LVGetItemData(kIdTaxList, row)));
    LTaxDeletion deletion;
    // The deletion is refused when a selected tax is still part of a combined one. The refused,
    // busy and failed cases return before the documents and the list are touched.
    switch (LTaxDeleteRates(m_business, numbers, deletion)) {
    case kLTaxDeleteRefusedComponent: {
        char text[kLFixedBufferSize * 2];
        tplsnprintf(text, sizeof text,
                    "%sは複合税率に設定されています。\nまず複合税率から削除してください。",
                    deletion.refusedName.c_str());
        Ask(hWindow, text, "エラー", "OK", nullptr);
        return;
    }
    case kLTaxDeleteBusy:
        Ask(hWindow, kLBusinessBusyText, "エラー", "OK", nullptr);
        return;
    case kLTaxDeleteFailed:
        return;
    case kLTaxDeleted:
        break;
    }
    OfferRemovalFromDocuments(deletion.removedNames, kLTaxRemovalDeleted);
    FillList();
    CmTaxSystemChanged();
    // Set after CmTaxSystemChanged, which would otherwise keep the name shown before instead of
    // the default that the deletion worked out.
    PDLSetCurSel(kIdTaxDefault, deletion.newDefault);
    EnableControls();
}

void LTaxPage::CmResetTaxRates() {
    if (Ask(hWindow, "税率をリセットします。よろしいですか？", "税率をリセット", "リセット",
            "キャンセル") != 1)
        return;
    // The names are taken before the wizard replaces them, because the removal from documents at
    // the end needs the old ones.
    const std::vector<std::string> names = LTaxListNames(m_business);
    // The wizard writes the new taxes over these; cancelled, it leaves them as they were.
    if (!LStartResetWizardRun(m_business, hWindow))
        return;
    FillList();
    CmTaxSystemChanged();
    bool anyItem = false;
    // One item is enough to decide whether to ask, so the callback returns false at the first
    // record to end the walk.
    LForEachRecord<LRecord>(LFileStoreListBase(m_business.GetDataStore(), kLListItems),
                            [&](LRecord&) {
                                anyItem = true;
                                return false;
                            });
    // The conditions run in order: the question appears only if there is an item, the reset runs
    // only on button 1, and the busy message follows only when the reset returns false.
    if (anyItem &&
        Ask(hWindow,
            "品目一覧内の全品目の税金を非課税にリセットしますか？または新しく設定した税率を使い"
            "ますか？",
            "品目の税率をリセット", "リセット", "新規税率") == 1 &&
        !LTaxResetItemsToNoTax(m_business))
        Ask(hWindow, kLBusinessBusyText, "エラー", "OK", nullptr);
    OfferRemovalFromDocuments(names, kLTaxRemovalReset);
    EnableControls();
}

// --- The tax-rate dialog ---

bool LTaxRateDlgRun(LProfile& business, QWidget* parentView, int number) {
    // Number 0 opens the dialog for a new tax; any other is the number of the tax to edit.
    LTaxRateDlg dialog(business, number);
    LDialog::OpenGenData gen(kTaxRateDialogCaption, kDlgGendlgTAXRATEWidth, kDlgGendlgTAXRATEHeight,
                             DlgGendlgTAXRATE<LDialog>, false);
    return dialog.Open(parentView, gen);
}

void LTaxRateDlg::InitDialog() {
    LTaxOptions tax;
    LOptionRecordOpen(m_business, tax);
    const int count = std::max(0, tax.GetOptionInt("TaxSystem"));
    // A combined tax needs two others as components. A new tax therefore needs 2 in the list, and
    // an existing one needs 3, because it cannot be a component of itself.
    if (count < (m_number ? 3 : 2)) {
        for (int id : {kIdTaxRateCombined, kIdTaxRateFirst, kIdTaxRateSecond, kIdTaxRateCompound})
            EnableControl(id, false);
    } else {
        for (int i = 1; i <= count; ++i) {
            char name[kLFixedBufferSize], combined[kLFixedBufferSize];
            tax.GetString(LNumberedField("TaxCombined", i), "", combined);
            // The edited tax and the combined taxes are left out, so that a component is a single
            // tax other than this one.
            if (i == m_number || combined[0])
                continue;
            tax.GetTaxName(i, name);
            PDLAddString(kIdTaxRateFirst, name);
            PDLAddString(kIdTaxRateSecond, name);
        }
    }
    if (!m_number) {
        SetCheck(kIdTaxRateZero, true);
        SetCheck(kIdTaxRateSingle, true);
        SetText(kIdTaxRateName, "消費税");
        SetFocus(kIdTaxRateName);
    } else {
        // m_szOldName stays empty for a new tax; CmOk uses that to tell a rename from an addition.
        tax.GetTaxName(m_number, m_szOldName);
        SetText(kIdTaxRateName, m_szOldName);
        char combined[kLFixedBufferSize];
        tax.GetString(LNumberedField("TaxCombined", m_number), "", combined);
        if (combined[0]) {
            char first[kLFixedBufferSize], second[kLFixedBufferSize];
            // Splits a definition as CmOk builds it: "*A+B" gives A, B and compound true.
            const bool compound = LTaxParseCombinedTaxString(combined, first, second);
            SetCheck(kIdTaxRateCombined, true);
            PDLSetCurSel(kIdTaxRateFirst, PDLFindString(kIdTaxRateFirst, first));
            PDLSetCurSel(kIdTaxRateSecond, PDLFindString(kIdTaxRateSecond, second));
            SetCheck(kIdTaxRateCompound, compound);
            SetCheck(kIdTaxRateZero, false);
        } else {
            double rate, second;
            bool compound;
            tax.GetTaxRate(m_number, rate, second, compound);
            char text[kLFixedBufferSize];
            LQVFormatFloatToPercentageText(m_business.GetCurrencyProfile(), rate, text);
            SetCheck(kIdTaxRateSingle, true);
            SetText(kIdTaxRateValue, text);
            SetCheck(kIdTaxRateZero, tax.GetBool(LNumberedField("ZeroRate", m_number), false));
        }
    }
    SetButtonText(kCmOk, "保存");
    SetButtonText(kCmCancel, "戻る");
}

// A tax takes its rate either from two components or from the typed value, so each choice disables
// the other's controls. Clearing the zero-rate tick makes CmOk store "0" for a combined tax.
void LTaxRateDlg::EnableControls() {
    const bool combined = GetCheck(kIdTaxRateCombined);
    for (int id : {kIdTaxRateFirst, kIdTaxRateSecond, kIdTaxRateCompound})
        EnableControl(id, combined);
    EnableControl(kIdTaxRateValue, !combined);
    EnableControl(kIdTaxRateZero, !combined);
    if (combined)
        SetCheck(kIdTaxRateZero, false);
}

// Returns false so that CmOk can show the message and give up in one statement.
bool LTaxRateDlg::Refuse(int id, const char* message) {
    BubbleTipShow(bubbleTip, id, message, kBubbleWarning);
    return false;
}

// The checks that can refuse come before the first write to the record, so a refused entry leaves
// the taxes unchanged. After them the rate or definition is written, then the name and the count,
// then the combined taxes that use an old name, and last the rename job runs.
bool LTaxRateDlg::CmOk() {
    char name[kLFixedBufferSize];
    GetTextAndTrim(kIdTaxRateName, name);
    if (!name[0])
        return Refuse(kIdTaxRateName, "税名を入力してください。");
    const bool combined = GetCheck(kIdTaxRateCombined);
    // A plus sign separates the two names in a definition, so a single tax whose name contains one
    // could not be split out again. A combined tax may have it, as it is not offered as a
    // component.
    if (!combined && strchr(name, '+'))
        return Refuse(kIdTaxRateName, "単一税率の税金名には+マークを使うことはできません。マークを"
                                      "削除してください。");
    LTaxOptions tax;
    LOptionRecordOpen(m_business, tax);
    // A negative count (a damaged record) is no tax at all.
    const int count = std::max(0, tax.GetOptionInt("TaxSystem"));
    for (int i = 1; i <= count; ++i) {
        char other[kLFixedBufferSize];
        tax.GetTaxName(i, other);
        // The tax's own number is skipped, so saving it with an unchanged name passes. The
        // comparison is exact, including case.
        if (i != m_number && strcmp(other, name) == 0)
            return Refuse(kIdTaxRateName, "税名が既に存在しています。");
    }
    // A new tax is appended: with 3 taxes, target and newCount are both 4. Editing number 2 keeps
    // target 2 and count 3.
    const int target = m_number ? m_number : count + 1;
    const int newCount = m_number ? count : count + 1;
    double typedRate = 0;
    if (combined) {
        // Without a selection these stay empty, and the checks below refuse them.
        char first[kLFixedBufferSize] = {}, second[kLFixedBufferSize] = {};
        if (PDLGetCurSel(kIdTaxRateFirst) >= 0)
            PDLGetText(kIdTaxRateFirst, first);
        if (PDLGetCurSel(kIdTaxRateSecond) >= 0)
            PDLGetText(kIdTaxRateSecond, second);
        if (!first[0])
            return Refuse(kIdTaxRateFirst, "正しい税率を選択してください。");
        if (!second[0])
            return Refuse(kIdTaxRateSecond, "正しい税率を選択してください。");
        if (PDLGetCurSel(kIdTaxRateFirst) == PDLGetCurSel(kIdTaxRateSecond))
            return Refuse(kIdTaxRateSecond, "統合する2種類の税金を選択してください。");
        const bool compound = GetCheck(kIdTaxRateCompound);
        // The components' current rates are copied into the combined tax. A name that is not found
        // leaves its rate at 0.
        double rates[2] = {};
        const char* parts[2] = {first, second};
        for (int k = 0; k < 2; ++k) {
            double secondRate;
            bool partCompound;
            const int number = tax.GetTaxNumberFromName(parts[k]);
            if (number > 0)
                tax.GetTaxRate(number, rates[k], secondRate, partCompound);
        }
        tax.SetTaxRate(target, rates[0], rates[1], compound);
        // Components A and B give "A+B", or "*A+B" when compound.
        std::string definition = compound ? "*" : "";
        definition.append(first).append("+").append(second);
        char cut[kLFixedBufferSize];
        // Two long names with the added signs can exceed one buffer, so the definition is cut to
        // fit.
        LCharsetsCopyCut(cut, sizeof cut, definition.c_str(), definition.size());
        tax.SetString(LNumberedField("TaxCombined", target), cut);
    } else {
        char typed[kLFixedBufferSize], text[kLFixedBufferSize];
        GetTextAndTrim(kIdTaxRateValue, typed);
        // Full-width digits and "％" as typed with the Japanese input method.
        const std::string folded = LInvItemLines::FoldFullWidthNumber(typed);
        utf8strlcpy(text, folded.c_str(), sizeof text);
        char* percent = strchr(text, '%');
        // One percent sign is accepted, at the end: "8%" becomes "8" and "8%5" is refused. A lone
        // "%" leaves an empty text and is refused as a missing rate.
        if (percent) {
            if (percent[1])
                return Refuse(kIdTaxRateValue, "有効な税率値を入力してください。");
            *percent = 0;
        }
        // An empty rate is no rate: 0 % is typed as 0.
        if (!text[0])
            return Refuse(kIdTaxRateValue, "税率を入力してください。");
        if (!LQVValidateNumber(m_business.GetCurrencyProfile(), text))
            return Refuse(kIdTaxRateValue, "有効な税率値を入力してください。");
        // Converted by the business's currency profile, the same one that validated the text.
        typedRate = LLocaleFormatTextToFloat(m_business.GetCurrencyProfile(), text);
        // Both limits are allowed: 100 and -100 pass, 100.5 does not.
        if (typedRate < -kRateLimit || typedRate > kRateLimit)
            return Refuse(kIdTaxRateValue, "-100～100の間の数字を入力してください。");
        tax.SetTaxRate(target, typedRate, 0, false);
        // Removes the definition left over when a combined tax is turned into a single one;
        // otherwise it would still be listed as combined.
        tax.SetString(LNumberedField("TaxCombined", target), "");
    }
    tax.SetString(LNumberedField("TaxName", target), name);
    tax.SetInt("TaxSystem", newCount);
    tax.SetString(LNumberedField("ZeroRate", target), GetCheck(kIdTaxRateZero) ? "1" : "0");
    // A renamed single tax is followed into the combined taxes that name it, with its rate.
    if (m_szOldName[0] && strcmp(m_szOldName, name) != 0) {
        for (int j = 1; j <= newCount; ++j) {
            char definition[kLFixedBufferSize], first[kLFixedBufferSize], second[kLFixedBufferSize];
            tax.GetString(LNumberedField("TaxCombined", j), "", definition);
            if (!definition[0] || j == target)
                continue;
            double rates[2];
            bool compound;
            tax.GetTaxRate(j, rates[0], rates[1], compound);
            LTaxParseCombinedTaxString(definition, first, second);
            // Index of the component that carries the old name, or -1 when this combined tax does
            // not use it.
            int component = strcmp(first, m_szOldName) == 0    ? 0
                            : strcmp(second, m_szOldName) == 0 ? 1
                                                               : -1;
            if (component < 0)
                continue;
            // If A in "*A+B" is renamed to C with rate 5, the definition becomes "*C+B" and the
            // first rate 5; the second name and rate stay.
            std::string renamed = compound ? "*" : "";
            renamed.append(component == 0 ? name : first)
                .append("+")
                .append(component == 1 ? name : second);
            char cut[kLFixedBufferSize];
            LCharsetsCopyCut(cut, sizeof cut, renamed.c_str(), renamed.size());
            tax.SetString(LNumberedField("TaxCombined", j), cut);
            // typedRate is still 0 if the edited tax is now a combined one, so the component's
            // earlier rate is kept in that case.
            if (!combined)
                rates[component] = typedRate;
            tax.SetTaxRate(j, rates[0], rates[1], compound);
        }
    }
    // A lone tax becomes the default; CmAdd reads this value back to select it in the drop-down.
    if (newCount == 1)
        tax.SetInt("DefaultRate", 1);
    tax.Invalidate();
    // Stored documents refer to the tax by name, so a changed name is followed there too. A new
    // tax has no old name and skips this.
    if (m_szOldName[0] && strcmp(m_szOldName, name) != 0)
        RunRename(m_business, hWindow, m_szOldName, name);
    return true;
}

void LTaxRateDlg::CmHelp() {
    LOpenHelpPage(hWindow, "taxrate");
}
