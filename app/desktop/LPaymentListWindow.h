#pragma once
// The payment list and, with its refund flag, the refund list: the records of "Payments"
// of that kind, filtered by period and customer, with the commands that record, edit,
// delete and refund them and print, preview, e-mail, fax and save their receipts. It fills
// at once and keeps the program's banner in its status bar.

#include "app/data/LPaymentListRows.h"
#include "app/desktop/LSalesListWindow.h"

#include <string>

class QWidget;

enum LPaymentListCommands : int {
    kLPaymentListCmRefund = 1006,
    kLPaymentListCmFind = 1016,
    kLPaymentListCmFindNext = 1017,
    kLPaymentListCmNothing = 1999,
};

class LPaymentListWindow : public LSalesListWindow {
public:
    // customer, when not empty, fixes the customer filter.
    LPaymentListWindow(LProfile& business, const char* customer, bool refund);

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

protected:
    const LListWindowTables& Tables() const override;
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLPaymentListColAmount, -1};
        return kAmountColumns;
    }
    LListWindowShape Shape() const override { return {true, false, false, false}; }
    void CreateFilterField() override;
    std::string AddRows() override;
    std::string SelectionLineOf(const std::vector<const LSalesListRow*>&) override { return {}; }
    bool ConversionAllowed(int, bool) override { return false; }
    const LSalesListMenus& Menus() const override;
    const LSalesListOutput& Output() const override;
    void EnableCommands() override;
    int FindCommand() const override { return kLPaymentListCmFind; }
    int FindNextCommand() const override { return kLPaymentListCmFindNext; }

private:
    void CmNew() override;
    void CmEdit() override;
    void CmDelete() override;
    // The payment dialog on the key (empty: a new record); on true the list is refilled
    // and the record's row selected.
    void OpenPaymentDialog(const std::string& key, bool refund);

    std::string m_customer;
    bool m_refund;
};

// The main window's payment or refund list; customer, when not empty, fixes the filter.
void LOpenPaymentList(QWidget* parentView, LProfile& business, const char* customer, bool refund);
