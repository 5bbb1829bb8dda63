#pragma once
// The recurring invoice and order lists: every template with its schedule and next due
// date, and the commands that create, delete, schedule, edit, preview and run them. The
// generate window derives from the invoice list and shows only the templates that are due.

#include "app/data/LDocumentAccess.h"
#include "app/data/LRecurringListRows.h"
#include "app/desktop/LListWindowBase.h"

#include <string>

class LProfile;
class QWidget;

inline constexpr int kLRecurringListView = 101;
inline constexpr const char* kLRecurringListWindowName = "RecurringList";
inline constexpr const char* kLRecurringOrderListWindowName = "RecurringOrderList";
inline constexpr const char* kLRecurringInvoiceListCaption = "定期請求";
inline constexpr const char* kLRecurringOrderListCaption = "定期注文";

enum LRecurringListCommands : int {
    kLRecurringCmNew = 1001,
    kLRecurringCmDelete = 1002,
    kLRecurringCmSchedule = 1003,
    kLRecurringCmEditTemplate = 1004,
    kLRecurringCmPreview = 1005,
    kLRecurringCmFind = 1006,
    kLRecurringCmFindNext = 1007,
    kLRecurringCmGenerateSchedule = 1008,
    kLRecurringCmRun = 1011,
    kLRecurringCmShowLog = 1012,
    kLRecurringCmContextMenu = 1021,
    kLRecurringCmSelectionChanged = 1022,
    kLRecurringCmCheckChanged = 1023,
    kLRecurringCmNothing = 1999,
};

class LRecurringListWindow : public LListWindowBase {
public:
    LRecurringListWindow(LProfile& profile, LQVDocumentType type);

    void InitDialog() override;
    void Command(int id, int detail) override;

protected:
    LListWindowShape Shape() const override;
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLRecurringColTotal, -1};
        return kAmountColumns;
    }
    std::string AddRows() override;
    std::string SelectionLine() override { return std::string(); }
    void EnableCommands() override;

    // The rows' source: every template, or only those due now.
    virtual bool DueOnly() const { return false; }
    // Adds one row of the query.
    virtual void AddRow(const struct LRecurringListRow& row);

    void CmNew() override = 0;
    virtual void CmEditTemplate() = 0;
    virtual void CmPreview() = 0;
    virtual void CmRun() = 0;
    void CmContextMenu() override = 0;
    void CmDelete() override;
    void CmSchedule();

    // The key of the one selected row; empty unless exactly one row with a key is selected.
    std::string SingleKey();
    // "...%s...%s..." with the key and its template's next due date, in the info bar.
    void ShowNextDue(const char* format, const std::string& key);

    LQVDocumentType m_type;
};

class LRecurringInvoiceListWindow : public LRecurringListWindow {
public:
    explicit LRecurringInvoiceListWindow(LProfile& profile);

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);
    void CmHelp() override;

    // Runs the template until it is up to date; the number of invoices made.
    int RunRecurringInvoice(LInvoice& recurring) const;

protected:
    const LListWindowTables& Tables() const override;
    void CmNew() override;
    void CmEditTemplate() override;
    void CmPreview() override;
    void CmRun() override;
    void CmContextMenu() override;
    void CmShowLog();
    void Command(int id, int detail) override;
};

class LRecurringOrderListWindow : public LRecurringListWindow {
public:
    explicit LRecurringOrderListWindow(LProfile& profile);

    void Open(QWidget* parentView);
    void CmHelp() override;

protected:
    const LListWindowTables& Tables() const override;
    void CmNew() override;
    void CmEditTemplate() override;
    void CmPreview() override;
    void CmRun() override;
    void CmContextMenu() override;
};

// Run the recurring invoice and recurring order lists until they close.
void LRecurringListOpen(LProfile& business, QWidget* parentView);
void LRecurringOrderListOpen(LProfile& business, QWidget* parentView);
