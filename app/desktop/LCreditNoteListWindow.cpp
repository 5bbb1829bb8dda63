/*
 * Runs the credit-note list both as a plain window and as a chooser that returns a key. AddRows
 * queries the rows from the filters and hands them to the base class, and EnableCommands decides
 * from the selected row's amounts which commands can run. Command carries out applying, taking
 * back, previewing, e-mail and fax itself and passes the rest to LSalesListWindow, which prints
 * and saves through kCreditNoteOutput. The functions at the end open the window with the settings
 * for each use and, for a chooser, read the key once it has closed.
 */
#include "app/desktop/LCreditNoteListWindow.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesListRules.h"
#include "app/desktop/LApplyCreditNoteDialog.h"
#include "app/desktop/LCreditNoteDialog.h"
#include "app/desktop/LCreditNoteListTables.h"
#include "app/desktop/LDocumentPrintPreviews.h"
#include "app/desktop/LEditorDocument.h"
#include "app/net/LDocumentSend.h"
#include "app/net/LOutputTemplates.h"
#include "app/print/LReportPrinterData.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

namespace {

// Passed both when the customer filter is filled and when it changes; the two calls must use the
// same key.
constexpr const char* kCustomerFilterKey = "CreditNoteListFilterCustomer";
constexpr const char* kCannotApplyCaption = "貸方票を割り当てられません";
constexpr const char* kDraftCannotApply =
    "下書きの貸方票を請求書に適用することはできません。記録済みの貸方票をお使いください。";
constexpr const char* kFullyApplied =
    "この貸方票は既に全て割り当て済みです。別の貸方票を選択するか、"
    "この貸方票の割り当てを取り消してから次の作業に進んでください。";
constexpr const char* kTakeBackQuestion =
    "選択した貸方票の割り当てを取り消します。よろしいですか？ ";
constexpr const char* kTakeBackCaption = "貸方票の取り消し";
constexpr const char* kTakeBackButton = "取り消し";

bool PrintCreditNote(LProfile& business, QWidget* view, const char* key) {
    LCreditNotePrinterData data(business, key);
    return LQVPrintToPrinterCopySettings(business, view, data);
}

// Previewing, e-mail and fax take the credit note's own steps (Command), so the shared
// output commands only print and save.
const LSalesListOutput kCreditNoteOutput = {
    {"CreditNote", "SaveFolder"},
    "貸方票",
    "選択した請求書のうち1通の貸方票が既にフォルダに存在します。既存の貸方票を上書きしますか？",
    "貸方票を上書きする",
    PrintCreditNote,
    nullptr,
    nullptr,
    nullptr,
    LCreditNoteSaveToPDF,
    LCreditNoteSaveToPDFInFolder,
};

void Warn(QWidget* view, const char* text, const char* caption, int style) {
    LAlertWithButtonTextAndCheckBox alert(view, text, caption);
    alert.iStyle = style;
    alert.SetButtonText(1, "OK");
    alert._Run();
}

} // namespace

// A null customer or excludedKey becomes an empty string, since a std::string must not be built
// from null.
LCreditNoteListWindow::LCreditNoteListWindow(LProfile& business, bool selectMode,
                                             LCreditNoteTypes type, bool typeLocked,
                                             bool onlyOpenAmounts, bool selectOnly,
                                             const char* customer, const char* excludedKey)
    : LSalesListWindow(business, selectMode), m_type(type), m_typeLocked(typeLocked),
      m_onlyOpenAmounts(onlyOpenAmounts), m_selectOnly(selectOnly),
      m_customer(customer ? customer : ""), m_excludedKey(excludedKey ? excludedKey : "") {}

void LCreditNoteListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLCreditNoteListName, 148, 30, 148, 15);
}

const LListWindowTables& LCreditNoteListWindow::Tables() const {
    // Asked first because the draft chooser is opened in select mode too and would otherwise get
    // the select-mode tables.
    if (m_selectOnly)
        return LCreditNoteListTables(LCreditNoteListLook::kSelectOnly);
    return LCreditNoteListTables(IsSelectMode() ? LCreditNoteListLook::kSelectMode
                                                : LCreditNoteListLook::kNormal);
}

const LSalesListMenus& LCreditNoteListWindow::Menus() const {
    return LCreditNoteListMenus();
}

const LSalesListOutput& LCreditNoteListWindow::Output() const {
    return kCreditNoteOutput;
}

void LCreditNoteListWindow::InitDialog() {
    LSalesListWindow::InitDialog();
    // The draft chooser's tool bar holds nothing but the choose button, so it is left alone there.
    if (!m_selectOnly)
        HideToolBarItem(kLListCmChoose, !IsSelectMode());
    FillCustomerFilter(kCustomerFilterKey, m_customer);
    HandlePDLSelChange(kLListIdSearch, kLListCmSearchChanged);
}

std::string LCreditNoteListWindow::AddRows() {
    LCreditNoteListQuery query;
    query.filter = CurrentFilter();
    query.customer = CustomerFilter(m_customer);
    query.excludedKey = m_excludedKey;
    query.onlyOpenAmounts = m_onlyOpenAmounts;
    LSalesListRows rows = LCreditNoteListQueryRows(m_profile, query);
    // The total has to be worked out before the rows are moved into ShowRows, after which rows can
    // no longer be relied on.
    const std::string total = LCreditNoteListTotalLine(m_profile, rows);
    ShowRows(std::move(rows));
    return total;
}

std::string
LCreditNoteListWindow::SelectionLineOf(const std::vector<const LSalesListRow*>& selected) {
    return LCreditNoteListSelectionLine(m_profile, selected);
}

void LCreditNoteListWindow::EnableCommands() {
    const int list = Tables().listId;
    const int selected = LVGetSelCount(list);
    // With no selection, several rows or a row that is not found, row is null and the one-row
    // commands are off. Below, one is tested ahead of row's amounts so that null is not read.
    const LSalesListRow* row = selected == 1 ? QueryRow(LVGetFirstSel(list)) : nullptr;
    const bool one = row != nullptr;
    const bool chooser = IsSelectMode() || m_selectOnly;
    EnableCommandItem(kLListCmChoose, one && IsSelectMode());
    EnableCommandItem(kLListCmDelete, selected > 0);
    EnableCommandItem(kLListCmEdit, one);
    EnableCommandItem(kLCreditNoteListCmPreview, one);
    // For an amount of 100: with 100 remaining only applying is possible, with 40 both, with 0
    // only taking back. A chooser does not offer applying, whatever remains.
    EnableCommandItem(kLCreditNoteListCmApply, one && row->remaining > 0 && !chooser);
    EnableCommandItem(kLCreditNoteListCmTakeBack, one && row->remaining < row->amount);
    // The ids from printing through saving as PDF (1014) share one rule, so the numbers between
    // them must stay output commands. Previewing is 1015, just past the end, and keeps its one-row
    // rule from above.
    for (int id = kLSalesListCmPrint; id <= kLCreditNoteListCmSavePDF; ++id)
        EnableCommandItem(id, selected > 0);
}

void LCreditNoteListWindow::CmNew() {
    // A credit note recorded while the list chooses one is not offered for applying.
    LOpenCreditNoteDialog(hWindow, m_profile, "", m_newNoteCustomer.c_str(), IsSelectMode(), false);
    FillList();
}

void LCreditNoteListWindow::CmEdit() {
    const std::string key = OneRowKey();
    if (!key.empty() && LOpenCreditNoteDialog(hWindow, m_profile, key.c_str(), "", false, false))
        FillList();
}

void LCreditNoteListWindow::CmDelete() {
    if (!AskDeleteSelection("選択した貸方票を削除します。よろしいですか？",
                            "選択した%d通の貸方票を削除します。よろしいですか？", "貸方票を削除",
                            "貸方票を削除"))
        return;
    bool all = true;
    // The delete call stands left of && so that it runs for the remaining keys even after one has
    // failed; a failure is told once, after the loop.
    for (const std::string& key : SelectedKeys())
        all = LCreditNoteDelete(m_profile, key.c_str()) && all;
    if (!all)
        LTellDocumentBusy(hWindow);
    FillList();
}

void LCreditNoteListWindow::CmApply() {
    if (IsSelectMode() || m_selectOnly)
        return;
    const std::string key = OneRowKey();
    if (key.empty())
        return;
    // The credit note's state is looked up again, so a draft or a used-up one gets an explanation
    // instead of the apply dialog. One that is missing is passed over silently.
    switch (LCreditNoteListCanApply(m_profile, key)) {
    case LCreditNoteApplyCheck::kDraft:
        Warn(hWindow, kDraftCannotApply, kCannotApplyCaption, kLAlertStyleWarning);
        return;
    case LCreditNoteApplyCheck::kFullyApplied:
        Warn(hWindow, kFullyApplied, kCannotApplyCaption, kLAlertStyleWarning);
        return;
    case LCreditNoteApplyCheck::kCanApply:
        LOpenApplyCreditNoteDialog(hWindow, m_profile, key.c_str(), "");
        FillList();
        return;
    case LCreditNoteApplyCheck::kMissing:
        return;
    }
}

void LCreditNoteListWindow::CmTakeBack() {
    // The button's state carries the rule from EnableCommands that part of the amount has been
    // applied.
    if (!IsToolBarItemEnabled(kLCreditNoteListCmTakeBack))
        return;
    const std::string key = OneRowKey();
    if (key.empty())
        return;
    const LCreditNoteApplyCheck check = LCreditNoteListCanApply(m_profile, key);
    if (check == LCreditNoteApplyCheck::kDraft || check == LCreditNoteApplyCheck::kMissing)
        return;
    LAlertWithButtonTextAndCheckBox alert(hWindow, kTakeBackQuestion, kTakeBackCaption);
    alert.iStyle = kLAlertStyleInformational;
    alert.SetButtonText(1, kTakeBackButton);
    alert.SetButtonText(2, "キャンセル");
    // Button 1 is the confirmation; with another result nothing is taken back.
    if (alert._Run() != 1)
        return;
    LCreditNoteListTakeBack(m_profile, key);
    FillList();
}

void LCreditNoteListWindow::CmPreview() {
    const std::string key = OneRowKey();
    if (!key.empty())
        LCreditNotePrintPreview(m_profile, key.c_str(), hWindow, false);
}

void LCreditNoteListWindow::CmEmail() {
    const std::string key = CurrentRowKey();
    if (key.empty())
        return;
    char errorText[kLFixedBufferSize] = {};
    LCreditNoteEmail(m_profile, key.c_str(), hWindow, errorText);
}

void LCreditNoteListWindow::CmFax() {
    const std::string key = CurrentRowKey();
    if (key.empty())
        return;
    char errorText[kLFixedBufferSize] = {};
    LCreditNoteFax(m_profile, key.c_str(), hWindow, errorText);
    // The text starts out empty, so anything in it after the call is an error to show.
    if (errorText[0])
        Warn(hWindow, errorText, "Faxエラー", kLAlertStyleCritical);
}

void LCreditNoteListWindow::Command(int id, int detail) {
    switch (id) {
    case kLCreditNoteListCmApply:
        CmApply();
        break;
    case kLCreditNoteListCmTakeBack:
        CmTakeBack();
        break;
    case kLCreditNoteListCmPreview:
        CmPreview();
        break;
    case kLSalesListCmEmail:
        CmEmail();
        break;
    case kLSalesListCmFax:
        CmFax();
        break;
    case kLCreditNoteListCmSavePDF:
        // The list has its own number for this command. It is translated to the base class's
        // number, and the saving then goes through the functions in kCreditNoteOutput.
        LSalesListWindow::Command(kLSalesListCmSavePDF, detail);
        return;
    case kLListCmSearchChanged:
        CustomerFilterChanged(kCustomerFilterKey);
        break;
    default:
        LSalesListWindow::Command(id, detail);
        return;
    }
    // Reached by the commands handled here, since they may have changed the selection or the
    // amounts; forwarded ones return before it.
    EnableControls();
}

void LCreditNoteListWindow::CmHelp() {
    LOpenHelpPage(hWindow, "creditnoteslist");
}

void LOpenCreditNoteList(QWidget* parentView, LProfile& business) {
    LCreditNoteListWindow window(business, false, kLListTypeRecorded, false, false, false, "", "");
    window.Open(parentView);
}

std::string LSelectDraftCreditNote(QWidget* parentView, LProfile& business, const char* editedKey) {
    // Select mode makes choosing possible, and select-only picks the reduced tables. The type is
    // locked to drafts, with the edited credit note left out.
    LCreditNoteListWindow window(business, true, kLListTypeDrafts, true, false, true, "",
                                 editedKey);
    window.Open(parentView);
    return window.GetChosenKey();
}

std::string LSelectOpenCreditNote(QWidget* parentView, LProfile& business,
                                  const char* newNoteCustomer) {
    // Select-only is off, so the full tool bar stays and a new credit note can be made while
    // choosing. Its customer must be set before Open, which does not return until the window has
    // closed.
    LCreditNoteListWindow window(business, true, kLListTypeRecorded, true, true, false, "", "");
    window.SetNewNoteCustomer(newNoteCustomer);
    window.Open(parentView);
    return window.GetChosenKey();
}
