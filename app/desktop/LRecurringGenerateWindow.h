#pragma once
// The generate window: the recurring invoices that are due, each with a check box, all
// checked when the window opens; running makes the invoices of every checked template
// until each is up to date. Rows checked before a refill stay checked.

#include "app/desktop/LRecurringListWindow.h"

#include <string>
#include <vector>

class LRecurringInvoiceGenerateWindow : public LRecurringInvoiceListWindow {
public:
    explicit LRecurringInvoiceGenerateWindow(LProfile& profile);

    void Open(QWidget* parentView);
    void InitDialog() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    // The keys of the checked rows, in row order.
    std::vector<std::string> CheckedKeys();

protected:
    const LListWindowTables& Tables() const override;
    bool DueOnly() const override { return true; }
    void BeforeClearRows() override;
    void AddRow(const struct LRecurringListRow& row) override;
    void EnableCommands() override;
    void CmContextMenu() override;

private:
    void CmRunChecked();

    std::vector<std::string> m_checkedKeys;
};

// Opens the generate window over the main window when some recurring invoice is due.
void LRecurringGenerateOpen(LProfile& business, QWidget* parentView);
