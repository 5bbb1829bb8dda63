#pragma once
// The refunds-and-returns dialog: every customer with its balance and latest invoice, and
// three ways to settle a return or an overpayment: correct the invoice, issue a credit
// note, or pay a customer in credit back. A disabled button takes no click, so the dialog
// watches its own surface for clicks inside one and says why it is closed.

#include "app/data/LRefundsReturnsRules.h"
#include "app/desktop/LListViewSorterMoneyAndTime.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LMouseHandler.h"

#include <memory>
#include <string>
#include <vector>

class LProfile;
class QObject;
class QWidget;

class LRefundsReturns : public LDialog, public LListViewSorterMoneyAndTime, public LMouseHandler {
public:
    explicit LRefundsReturns(LProfile& business);
    ~LRefundsReturns() override;

    // Runs the dialog modally over the parent view; it closes by Cancel or after an action.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void DestroyDialog() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void EvLButtonDown(int x, int y) override;
    int LVCompareFunc(LListViewSorter* sorter, const char* a, const char* b) override;
    // Its order needs each row's figures beside the cell: compared pairwise.
    bool LVSortKey(const char*, std::string&) override { return false; }

private:
    void FillList();
    // Sizes the columns to their cells and widens the dialog to show them, within the screen.
    void ShowColumnsWhole();
    // The row of the one selected customer; null unless exactly one is selected.
    const LRefundsReturnsRow* SelectedRow();
    std::string CurrentCustomer();
    void CmAdjustInvoice();
    void CmIssueCreditNote();
    void CmPayRefund();
    // A customer left in credit is offered the refund at once; otherwise the dialog closes.
    void OfferRefund(const std::string& customer, const char* caption, const char* yesButton);
    void Explain(int button);

    LProfile& m_business;
    std::vector<LRefundsReturnsRow> m_rows;
    // Hands the presses that reach the dialog's surface to the mouse handler.
    std::unique_ptr<QObject> m_pPressFilter;
};

// The main window's refunds-and-returns command.
void LOpenRefundsReturns(QWidget* parentView, LProfile& business);
