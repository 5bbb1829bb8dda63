/*
 * Lists the recurring invoice or order templates and carries out commands on the selected ones.
 * The shared class queries the rows, enables commands by the selection and handles deletion and
 * scheduling, telling the two kinds of document apart by m_type. Its two subclasses supply the
 * tables, editors, previews and runs of their kind. Editing, previewing and running first take the
 * key of the single selected row, do their work and then normally refill the list; an edit or a
 * run ends with a message in the info bar.
 */
#include "app/desktop/LRecurringListWindow.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurringListRows.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LInvoiceLogDialog.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LInvoicePrintPreview.h"
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/desktop/LRecurringEditSchedule.h"
#include "app/desktop/LRecurringListTables.h"
#include "app/desktop/LRecurringRuns.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <vector>

namespace {

struct DeleteTexts {
    const char* question;
    const char* caption;
};
constexpr DeleteTexts kInvoiceDelete = {"選択した請求書を削除します。よろしいですか？",
                                        "定期請求を削除"};
constexpr DeleteTexts kOrderDelete = {"選択した注文書を削除します。よろしいですか？",
                                      "定期注文書を削除"};

// Any type other than an invoice gets the order list, so the window serves just these two types.
const char* RecurringListName(LQVDocumentType type) {
    return type == kLQVDocumentInvoice ? kLListInvoicesRecurring : kLListOrdersRecurring;
}

// True only when the run returns 1, the delete button; every other result counts as a refusal.
bool ConfirmDelete(QWidget* view, const DeleteTexts& texts) {
    LAlertWithButtonTextAndCheckBox alert(view, texts.question, texts.caption);
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "削除");
    alert.SetButtonText(2, "キャンセル");
    return alert._Run() == 1;
}

} // namespace

LRecurringListWindow::LRecurringListWindow(LProfile& profile, LQVDocumentType type)
    : LListWindowBase(profile, false), m_type(type) {}

LListWindowShape LRecurringListWindow::Shape() const {
    return LListWindowShape::OwnControls();
}

void LRecurringListWindow::InitDialog() {
    LListWindowBase::InitDialog();
    // A double click edits the schedule.
    HandleLVDoubleClick(kLRecurringListView, kLRecurringCmSchedule);
}

// DueOnly and AddRow are both virtual, so a derived list can narrow the query or change how a row
// is added without repeating this loop.
std::string LRecurringListWindow::AddRows() {
    for (const LRecurringListRow& row : LRecurringListQueryRows(m_profile, m_type, DueOnly()))
        AddRow(row);
    return std::string();
}

// The texts go in by position, 0 to 6, so the query's order must match the column tables, and a
// row must carry at least seven texts.
void LRecurringListWindow::AddRow(const LRecurringListRow& row) {
    const auto& texts = row.texts;
    LVAddRow(kLRecurringListView, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
             texts[3].c_str(), texts[4].c_str(), texts[5].c_str(), texts[6].c_str());
}

// Deletion works on one or several selected rows, while the commands in the loop below need
// exactly one row, since each of them acts on a single key.
void LRecurringListWindow::EnableCommands() {
    const bool current = LVGetFirstSel(kLRecurringListView) >= 0;
    const bool one = SingleSelectedRow() >= 0;
    EnableCommandItem(kLRecurringCmDelete, m_type == kLQVDocumentInvoice
                                               ? current
                                               : LVGetSelCount(kLRecurringListView) > 0);
    for (int command : {kLRecurringCmSchedule, kLRecurringCmEditTemplate, kLRecurringCmPreview,
                        kLRecurringCmRun, kLRecurringCmShowLog})
        EnableCommandItem(command, one);
}

std::string LRecurringListWindow::SingleKey() {
    const int row = SingleSelectedRow();
    return row >= 0 ? RowKey(row) : std::string();
}

// Reads the template from the store instead of the list row, so the date reflects an edit that was
// just saved. If the template can't be opened, due stays empty and the message appears without a
// date.
void LRecurringListWindow::ShowNextDue(const char* format, const std::string& key) {
    LQVItemCollectionRecord recurring;
    std::string due;
    if (LFileStoreListBase(m_profile.GetDataStore(), RecurringListName(m_type), kLListKeyField)
            .Open(recurring, key.c_str())) {
        due = LRecurringDueText(recurring);
        recurring.Invalidate();
    }
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text, format, key.c_str(), due.c_str());
    infoBar.Show(text);
}

void LRecurringListWindow::CmDelete() {
    if (LVGetSelCount(kLRecurringListView) == 0 ||
        !ConfirmDelete(hWindow, m_type == kLQVDocumentInvoice ? kInvoiceDelete : kOrderDelete))
        return;
    // The keys are gathered before the first deletion, so the iterator is finished with the
    // selection by the time the documents and the list change.
    std::vector<std::string> keys;
    for (LVSelectedIterator row(*this, kLRecurringListView); row.IsValid(); row.Next())
        keys.push_back(RowKey(row.GetListViewID()));
    // A template goes under its claim, as every deletion of a document does.
    bool all = true;
    // The deletion stands to the left of &&, so it runs even after an earlier one failed; the
    // other way round, the first failure would skip the rest. With keys A, B and C where B fails,
    // A and C are still attempted and all ends up false. Rows without a key are passed over and do
    // not count as failures.
    for (const std::string& key : keys)
        if (!key.empty())
            all = (m_type == kLQVDocumentInvoice ? LInvoiceDelete(m_profile, key.c_str())
                                                 : LOrderDelete(m_profile, key.c_str())) &&
                  all;
    // One message covers the whole batch, however many deletions failed. The list is refilled
    // either way, because some of the templates may be gone.
    if (!all)
        LTellDocumentBusy(hWindow);
    FillList();
}

// The list is refilled only after a save, as a cancelled schedule leaves nothing new to show.
void LRecurringListWindow::CmSchedule() {
    const std::string key = SingleKey();
    if (key.empty())
        return;
    const bool saved =
        m_type == kLQVDocumentInvoice
            ? LRecurringEditSchedule(m_profile, key.c_str(), hWindow, nullptr, true)
            : LRecurringOrderEditSchedule(m_profile, key.c_str(), hWindow, nullptr, true) != 0;
    if (saved)
        FillList();
}

// Commands handled here break out to EnableControls, because their work may have refilled the list
// and changed the selection. Ids passed on to the base class return at once.
void LRecurringListWindow::Command(int id, int detail) {
    switch (id) {
    case kLRecurringCmSchedule:
        CmSchedule();
        break;
    case kLRecurringCmEditTemplate:
        CmEditTemplate();
        break;
    case kLRecurringCmPreview:
        CmPreview();
        break;
    case kLRecurringCmRun:
        CmRun();
        break;
    // Swallowed here, so that the base class never sees this id.
    case kLRecurringCmNothing:
        return;
    default:
        LListWindowBase::Command(id, detail);
        return;
    }
    EnableControls();
}

LRecurringInvoiceListWindow::LRecurringInvoiceListWindow(LProfile& profile)
    : LRecurringListWindow(profile, kLQVDocumentInvoice) {}

void LRecurringInvoiceListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLRecurringListWindowName, 120, 30, 119, 15);
}

const LListWindowTables& LRecurringInvoiceListWindow::Tables() const {
    return LRecurringInvoiceListTables();
}

// Takes only the log command and leaves the rest to the shared handler, which refreshes the
// controls itself; the early return keeps that from being done twice.
void LRecurringInvoiceListWindow::Command(int id, int detail) {
    if (id != kLRecurringCmShowLog)
        return LRecurringListWindow::Command(id, detail);
    CmShowLog();
    EnableControls();
}

// The template must already be open, since the run works on the caller's record.
int LRecurringInvoiceListWindow::RunRecurringInvoice(LInvoice& recurring) const {
    return LRecurringRunInvoiceUntilDue(hWindow, m_profile, recurring);
}

void LRecurringInvoiceListWindow::CmNew() {
    LOpenNewRecurringInvoice(hWindow, m_profile);
    FillList();
}

// A false result from the opener leaves both the list and the info bar as they were. After a true
// one the list is refilled first, then the next due date is looked up by the key taken before the
// refill.
void LRecurringInvoiceListWindow::CmEditTemplate() {
    const std::string key = SingleKey();
    if (key.empty() || !LOpenRecurringInvoice(hWindow, m_profile, key.c_str(), false))
        return;
    FillList();
    ShowNextDue("定期請求書%sの次の実行日は%sです", key);
}

// The print log is written only when the preview returns true, and on a freshly opened copy of the
// template, as the preview itself was given just the key.
void LRecurringInvoiceListWindow::CmPreview() {
    const std::string key = SingleKey();
    if (key.empty())
        return;
    if (LInvoicePrintPreview(hWindow, m_profile, key.c_str(), "Recurring Invoice")) {
        LInvoice recurring;
        if (m_profile.GetInvoicesRecurring().Open(recurring, key.c_str()))
            LInvoicePrintLog(recurring, true);
    }
    FillList();
}

void LRecurringInvoiceListWindow::CmShowLog() {
    const std::string key = SingleKey();
    if (!key.empty())
        LOpenInvoiceLog(hWindow, m_profile, key.c_str());
}

// One command can make several invoices, because the run repeats until the next due date lies
// after now. A monthly template with three due dates behind it can give made = 3, and that count
// goes into the message.
void LRecurringInvoiceListWindow::CmRun() {
    const std::string key = SingleKey();
    if (key.empty())
        return;
    int made = 0;
    LInvoice recurring;
    if (m_profile.GetInvoicesRecurring().Open(recurring, key.c_str()))
        made = RunRecurringInvoice(recurring);
    recurring.Invalidate();
    FillList();
    char text[kLFixedBufferSize];
    if (made)
        tplsnprintf(text, sizeof text, " %d通の請求書を作成しました。", made);
    else
        tplsnprintf(text, sizeof text, "%s", "選択した期間の定期請求は既に作成済みです。");
    infoBar.Show(text);
}

void LRecurringInvoiceListWindow::CmHelp() {
    LOpenHelpPage(hWindow, "recurringinvoicelist");
}

LRecurringOrderListWindow::LRecurringOrderListWindow(LProfile& profile)
    : LRecurringListWindow(profile, kLQVDocumentOrder) {}

void LRecurringOrderListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLRecurringOrderListWindowName, 120, 30, 119, 15);
}

const LListWindowTables& LRecurringOrderListWindow::Tables() const {
    return LRecurringOrderListTables();
}

void LRecurringOrderListWindow::CmNew() {
    LOpenNewRecurringOrder(hWindow, m_profile);
    FillList();
}

// Unlike the invoice version, this one refills the list and shows the next due date whatever the
// order window reports.
void LRecurringOrderListWindow::CmEditTemplate() {
    const std::string key = SingleKey();
    if (key.empty())
        return;
    LOpenRecurringOrder(hWindow, m_profile, key.c_str(), false);
    FillList();
    ShowNextDue("定期注文%sの次の実行日は%sです", key);
}

void LRecurringOrderListWindow::CmPreview() {
    const std::string key = SingleKey();
    if (key.empty())
        return;
    LOrderPrintPreview(hWindow, m_profile, key.c_str(), "Recurring Order", false);
    FillList();
}

// Works as the invoice run does, with the order catch-up loop, which brings up its own alert when
// the template's action fails.
void LRecurringOrderListWindow::CmRun() {
    const std::string key = SingleKey();
    if (key.empty())
        return;
    int made = 0;
    LOrder recurring;
    if (m_profile.GetOrdersRecurring().Open(recurring, key.c_str()))
        made = LRecurringRunOrderUntilDue(hWindow, m_profile, recurring);
    recurring.Invalidate();
    FillList();
    char text[kLFixedBufferSize];
    if (made)
        tplsnprintf(text, sizeof text, "%d通の注文書を作成しました。", made);
    else
        tplsnprintf(text, sizeof text, "%s", "選択した期間の定期発行注文書は既に作成済みです。");
    infoBar.Show(text);
}

void LRecurringOrderListWindow::CmHelp() {
    LOpenHelpPage(hWindow, "recurringorderlist");
}

// The window lives on the stack. That works because Open returns only when the window has closed,
// so the object outlasts its use; the same holds for the order list below.
void LRecurringListOpen(LProfile& business, QWidget* parentView) {
    LRecurringInvoiceListWindow window(business);
    window.Open(parentView);
}

void LRecurringOrderListOpen(LProfile& business, QWidget* parentView) {
    LRecurringOrderListWindow window(business);
    window.Open(parentView);
}
