#pragma once
// The order list: the recorded orders and drafts of the business, filtered by period, type
// and customer, with the commands that create, edit, delete, print and send them and turn
// them into an invoice. Opened as a selector it hands back the chosen orders' keys.

#include "app/data/LSalesListRows.h"
#include "app/desktop/LSalesListWindow.h"

#include <string>

class QWidget;

using LOrderTypes = int;

enum LOrderListCommands : int {
    kLOrderListCmCreateInvoice = 1006,
    kLOrderListCmFind = 1007,
    kLOrderListCmFindNext = 1008,
};

class LOrderListWindow : public LSalesListWindow {
public:
    LOrderListWindow(LProfile& business, bool selectMode, bool hideInvoiced, LOrderTypes type,
                     bool typeLocked);

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void Command(int id, int detail) override;
    bool ImportFromCSV() override;
    void CmHelp() override;

protected:
    int FindCommand() const override { return kLOrderListCmFind; }
    int FindNextCommand() const override { return kLOrderListCmFindNext; }
    const LListWindowTables& Tables() const override;
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLOrderListColAmount, -1};
        return kAmountColumns;
    }
    const char* const* TypeEntries() const override { return kLListTypeEntries; }
    int DefaultTypeEntry() const override { return m_type; }
    bool TypeLocked() const override { return m_typeLocked; }
    const char* TypeLabel() const override { return "表示する注文書："; }
    void CreateFilterField() override;
    std::string AddRows() override;
    std::string SelectionLineOf(const std::vector<const LSalesListRow*>& selected) override;
    bool ConversionAllowed(int command, bool fromMenu) override;
    const LSalesListMenus& Menus() const override;
    const LSalesListOutput& Output() const override;
    void EnableCommands() override;

private:
    void CmNew() override;
    void CmEdit() override;
    void CmDelete() override;
    void CmCreateInvoice();

    bool m_hideInvoiced;
    LOrderTypes m_type;
    bool m_typeLocked;
};

// The main window's order list.
void LOpenOrderList(QWidget* parentView, LProfile& business);
// The invoice editor's selector: recorded orders not yet invoiced; the chosen keys joined
// by ",", empty when none was chosen.
std::string LSelectOrders(QWidget* parentView, LProfile& business);
