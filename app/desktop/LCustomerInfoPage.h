#pragma once
// The customer sheet's info tab, for an existing customer: opening balance (editable),
// balance, oldest due date and last invoice, and the customer's invoices listed on
// request. Its OK stores a changed opening balance with the balance recomputed, when the
// user agrees; it never refuses.

#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LListViewSorterMoneyAndTime.h"

inline constexpr int kIdCustomerOpeningBalance = 11600;
inline constexpr int kIdCustomerBalance = 11602;
inline constexpr int kIdCustomerOldestDue = 11604;
inline constexpr int kIdCustomerLastInvoice = 11606;
inline constexpr int kIdCustomerSearchInvoices = 11609;
inline constexpr int kIdCustomerInvoices = 11610;
inline constexpr int kCmCustomerViewInvoice = 1001;
inline constexpr int kCmCustomerOpeningLeft = 1012;
inline constexpr int kCmCustomerOpeningEntered = 1013;

inline constexpr const char* kCustomerBalanceCaption = "取引先残高を更新";
inline constexpr const char* kCustomerBalanceSave = "保存（推奨）";
inline constexpr const char* kCustomerBalanceDiscard = "破棄";

class LCustomerInfoPage : public LPropertyPage, public LListViewSorterMoneyAndTime {
public:
    LCustomerInfoPage(LProfile& business, LCustomerSheetShared& shared)
        : LListViewSorterMoneyAndTime(business), m_shared(shared) {}

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

private:
    void ShowCustomer();
    void CmSearchInvoices();
    void CmViewSearchInvoice();
    void EvOpeningBalanceKillFocus();

    LCustomerSheetShared& m_shared;
    std::string m_openingAtFocus;
    bool m_bOpeningReentered = false;
};
