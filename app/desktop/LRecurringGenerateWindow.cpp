/*
 * Lists the due recurring invoices with check boxes and runs the checked templates. The list and
 * its common commands come from LRecurringInvoiceListWindow; the overrides here add what the
 * checks need. A refill passes through BeforeClearRows, which notes the checked keys, and then
 * AddRow, which checks the matching rows again.
 */
#include "app/desktop/LRecurringGenerateWindow.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurringListRows.h"
#include "app/desktop/LRecurringListTables.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <algorithm>

LRecurringInvoiceGenerateWindow::LRecurringInvoiceGenerateWindow(LProfile& profile)
    : LRecurringInvoiceListWindow(profile) {}

void LRecurringInvoiceGenerateWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLRecurringListWindowName, 120, 30, 119, 15);
}

const LListWindowTables& LRecurringInvoiceGenerateWindow::Tables() const {
    return LRecurringGenerateWindowTables();
}

void LRecurringInvoiceGenerateWindow::InitDialog() {
    LRecurringInvoiceListWindow::InitDialog();
    // Double click sends this window's own schedule command, which Command handles here and
    // follows with EnableControls.
    HandleLVDoubleClick(kLRecurringListView, kLRecurringCmGenerateSchedule);
    LVSetStyleCheck(kLRecurringListView);
    LVSetStyleDefaultText(kLRecurringListView, "期日が来た定期請求はありません。");
    HandleLVCheckChange(kLRecurringListView, kLRecurringCmCheckChanged);
    // No keys are remembered at the first fill, so AddRow checks nothing then and the rows are
    // checked here.
    for (int row = 0; row < LVGetCount(kLRecurringListView); ++row)
        LVSetCheck(kLRecurringListView, row, true);
    EnableControls();
}

std::vector<std::string> LRecurringInvoiceGenerateWindow::CheckedKeys() {
    std::vector<std::string> keys;
    for (int row = 0; row < LVGetCount(kLRecurringListView); ++row)
        if (LVGetCheck(kLRecurringListView, row))
            keys.push_back(RowKey(row));
    return keys;
}

// Must run while the rows still exist, as the checks live only in the list view.
void LRecurringInvoiceGenerateWindow::BeforeClearRows() {
    m_checkedKeys = CheckedKeys();
}

void LRecurringInvoiceGenerateWindow::AddRow(const LRecurringListRow& row) {
    LRecurringListWindow::AddRow(row);
    const std::string& key = row.texts[kLRecurringColKey];
    // The base class has just added the row at the end, so its index is the count less one: 2 when
    // the list holds 3 rows. Matching by key keeps the check with its template even if the row
    // moves.
    if (std::find(m_checkedKeys.begin(), m_checkedKeys.end(), key) != m_checkedKeys.end())
        LVSetCheck(kLRecurringListView, LVGetCount(kLRecurringListView) - 1, true);
}

void LRecurringInvoiceGenerateWindow::CmRunChecked() {
    // The keys are collected before any run, so the loop does not depend on the rows.
    const std::vector<std::string> keys = CheckedKeys();
    if (keys.empty())
        return;
    int made = 0;
    for (const std::string& key : keys) {
        LInvoice recurring;
        // A row without a key, or a template that no longer opens, is passed over and adds nothing
        // to the count.
        if (!key.empty() && m_profile.GetInvoicesRecurring().Open(recurring, key.c_str()))
            made += RunRecurringInvoice(recurring);
    }
    if (made)
        PostParentCommand(kLListCmWakeItemSync);
    // The refill drops templates that are no longer due; those still due keep their check.
    FillList();
    char text[kLFixedBufferSize];
    tplsnprintf(text, sizeof text, " %d通の請求書を作成しました。", made);
    ::PopupBoxInfo(hWindow, text, "結果");
}

void LRecurringInvoiceGenerateWindow::EnableCommands() {
    const bool one = SingleSelectedRow() >= 0;
    EnableCommandItem(kLRecurringCmEditTemplate, one);
    EnableCommandItem(kLRecurringCmPreview, one);
    // Running follows the check boxes, while editing and previewing follow the selected row.
    EnableCommandItem(kLRecurringCmRun, !CheckedKeys().empty());
}

void LRecurringInvoiceGenerateWindow::Command(int id, int detail) {
    switch (id) {
    case kLRecurringCmGenerateSchedule:
        CmSchedule();
        break;
    case kLRecurringCmRun:
        CmRunChecked();
        break;
    // A changed check needs no work of its own: leaving the switch reaches EnableControls, which
    // brings the run command up to date.
    case kLRecurringCmCheckChanged:
        break;
    default:
        LRecurringInvoiceListWindow::Command(id, detail);
        return;
    }
    EnableControls();
}

void LRecurringInvoiceGenerateWindow::CmHelp() {
    LOpenHelpPage(hWindow, "recurringinvoicegenerate");
}

void LRecurringGenerateOpen(LProfile& business, QWidget* parentView) {
    LRecurringInvoiceGenerateWindow window(business);
    window.Open(parentView);
}
