#pragma once
// The customer list: the customers of the business, narrowed by group and with or without
// the inactive ones, with the commands that create, edit and delete customers, change
// their salesperson or group (in the cells too), start documents for a customer and
// recompute balances. Opened as a selector it hands back the name of the customer chosen.

#include "app/data/LCustomerListRows.h"
#include "app/desktop/LCustomerListReport.h"
#include "app/desktop/LListWindowBase.h"

#include <string>
#include <vector>

class QWidget;

class LCustomerListWindow : public LListWindowBase, public LListViewExtColumnHandler {
public:
    LCustomerListWindow(LProfile& profile, bool selectMode);

    // Opens the window over the parent view with the list's name and sizes; returns when
    // it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void DestroyDialog() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    // The salesperson cell of column 4 and the group cell of column 5.
    void EvLVDropDownInitData(int list, int column, int row) override;
    using LListViewExtColumnHandler::EvLVDropDownSelectionChanged;
    void EvLVDropDownSelectionChanged(int list, int row, int column, int index,
                                      const char* title) override;

protected:
    int FindCommand() const override;
    int FindNextCommand() const override;
    const LListWindowTables& Tables() const override;
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLCustomerListColBalance, -1};
        return kAmountColumns;
    }
    LListWindowShape Shape() const override;
    void CreateOwnControls() override;
    int LayoutOwnControls(int x, int y, int width) override;
    std::string AddRows() override;
    std::string SelectionLine() override { return std::string(); }
    void EnableCommands() override;

private:
    // Fills the group pull-down and selects the group shown before, at first the stored
    // one, else "全て".
    void FillCustomerGroupList();
    void CmNew() override;
    void CmEdit() override;
    void CmDelete() override;
    void CmChangeField(int column);
    void CmNewDocument(int id);
    void CmEmail();
    void CmRecalculate();
    void CmGroups();
    void CmContextMenu() override;
    // The statements, the list report, envelopes, shipping labels and the mail-merge
    // export; false for any other command.
    bool OutputCommand(int id);
    // Whether the list's rows and selection allow the output command.
    bool OutputAllowed(int id);
    void CmStatement(int id);
    void CmShipLabel(int id);
    void CmMailMerge();
    // The rows as the list shows them, in its order.
    std::vector<LCustomerListShownRow> ShownRows();
    // The key of the first selected row; empty without one.
    std::string CurrentKey();
    // The keys of the selected rows, in list order.
    std::vector<std::string> SelectedKeys();

    bool m_ready = false;
    LCustomerListReportHandle m_report;
};

// The main window's customer list: normal mode.
void LOpenCustomerList(QWidget* parentView, LProfile& business);
// The customer list as a selector; the chosen customer's name, empty when none was chosen.
std::string LSelectCustomer(QWidget* parentView, LProfile& business);
