#pragma once
// The invoice list: the recorded invoices and drafts of the business, one row each, with
// the commands that create, edit, copy and delete them. Opened as a selector it hands back
// the key of the invoice chosen.

#include "app/data/LInvoiceListRows.h"
#include "app/desktop/LListWindowBase.h"

#include <string>

class QWidget;

// The invoice list's own commands beyond those every list shares.
enum LInvoiceListCommands : int {
    kLInvoiceListCmPrint = 1011,
    kLInvoiceListCmEmail = 1012,
    kLInvoiceListCmFax = 1013,
    kLInvoiceListCmPreview = 1014,
    kLInvoiceListCmSavePDF = 1015,
    kLInvoiceListCmImportCSV = 1016,
    kLInvoiceListCmPayment = 1041,
    kLInvoiceListCmShowLog = 1042,
    kLInvoiceListCmApplyCreditNote = 1043,
    kLInvoiceListCmSaveEDI = 1047,
    kLInvoiceListCmCreateCreditNote = 1055,
    kLInvoiceListCmPackingSlip = 5000,
};

// The user setting that skips the delete confirmation.
inline constexpr const char* kLDeleteInvoiceShowAgainKey = "DeleteInvoiceShowAgain";

class LInvoiceListWindow : public LListWindowBase {
public:
    LInvoiceListWindow(LProfile& profile, bool selectMode, LInvoiceTypes types, bool lockTypes,
                       const char* customer, const char* excludedKey);

    // Opens the window over the parent view with the list's name and sizes; returns when
    // it has closed.
    void Open(QWidget* parentView);

    void Command(int id, int detail) override;

protected:
    const LListWindowTables& Tables() const override;
    const char* const* TypeEntries() const override;
    int DefaultTypeEntry() const override;
    bool TypeLocked() const override { return m_lockTypes; }
    std::string AddRows() override;
    std::string SelectionLine() override;
    void EnableCommands() override;

private:
    void CmNew();
    void CmEdit();
    void CmCopy();
    void CmDelete();
    void CmShowLog();
    void CmContextMenu();
    bool ConfirmDelete(int count);
    bool ConfirmDeletePaid();
    // Whether the selected row's status column says "入金済み".
    bool SelectedIsPaid();

    LInvoiceTypes m_types;
    bool m_lockTypes;
    std::string m_customer;
    std::string m_excludedKey;
    LInvoiceListRows m_rows;
};

// The main window's invoice list: normal mode, every type, no customer.
void LOpenInvoiceList(QWidget* parentView, LProfile& business);
// The invoice list as a selector; the chosen invoice's key, empty when none was chosen.
std::string LSelectInvoice(QWidget* parentView, LProfile& business, LInvoiceTypes types,
                           const char* customer, const char* excludedKey);
