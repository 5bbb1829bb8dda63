#pragma once
// The customer sheet's other tab: ship-to address, the preferred way of sending invoices,
// tax exemption, payment terms, salesperson, internal notes and customer group. It never
// refuses OK; its sending method makes the main tab demand a fax number or an address.

#include "app/desktop/LCustomerDialog.h"

inline constexpr int kIdCustomerOtherSpacer = 10601;
inline constexpr int kIdCustomerShipTo = 10602;
inline constexpr int kIdCustomerShipToLabel = 10603;
inline constexpr int kIdCustomerMethod = 10604;
inline constexpr int kIdCustomerTaxExempt = 10606;
inline constexpr int kIdCustomerTerms = 10608;
inline constexpr int kIdCustomerTermsDays = 10610;
inline constexpr int kIdCustomerSalesPerson = 10612;
inline constexpr int kIdCustomerNotes = 10614;
inline constexpr int kIdCustomerNotesLabel = 10615;
inline constexpr int kIdCustomerGroup = 10616;
inline constexpr int kIdCustomerGroupList = 10618;
// The payment terms were chosen.
inline constexpr int kCmCustomerTermsChanged = 1001;

class LCustomerOtherPage : public LPropertyPage {
public:
    LCustomerOtherPage(LProfile& business, LCustomerSheetShared& shared, bool onlyOtherPage)
        : m_business(business), m_shared(shared), m_bOnlyOtherPage(onlyOtherPage) {}

    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void Activate() override;
    void Deactivate() override;

private:
    void FillLists();
    void InitCustomerGroupList();
    void ShowCustomer();
    void ShowNewCustomer();
    void CmOpenCustomerGroup();

    LProfile& m_business;
    LCustomerSheetShared& m_shared;
    bool m_bOnlyOtherPage;
    LToolTip m_toolTip;
};
