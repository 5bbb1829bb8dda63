#pragma once
// The invoice list: the recorded invoices and drafts of the business, one row each, with
// the commands that create, edit, copy and delete them. Opened as a selector it hands back
// the key of the invoice chosen.

#include "app/data/LInvoiceListRows.h"
#include "app/desktop/LListWindowBase.h"

#include <memory>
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
    kLInvoiceListCmInvoiceOther = 1044,
    kLInvoiceListCmCompanyLogo = 1045,
    kLInvoiceListCmInvoiceTemplate = 1046,
    kLInvoiceListCmSaveEDI = 1047,
    kLInvoiceListCmInvoiceText = 1048,
    kLInvoiceListCmInvoiceCustomize = 1049,
    kLInvoiceListCmCreateCreditNote = 1055,
    kLInvoiceListCmPackingSlipPreview = 1050,
    kLInvoiceListCmPackingSlipPrint = 1051,
    kLInvoiceListCmPackingSlipEmail = 1052,
    kLInvoiceListCmPackingSlipFax = 1053,
    kLInvoiceListCmPackingSlipPDF = 1054,
    kLInvoiceListCmShipLabelPreview = 1060,
    kLInvoiceListCmShipLabelPrint = 1061,
    kLInvoiceListCmShipLabelEmail = 1062,
    kLInvoiceListCmShipLabelFax = 1063,
    kLInvoiceListCmShipLabelPDF = 1064,
    kLInvoiceListCmDeliveryPreview = 2050,
    kLInvoiceListCmDeliveryPrint = 2051,
    kLInvoiceListCmDeliveryPDF = 2052,
    kLInvoiceListCmDeliveryEmail = 2053,
    kLInvoiceListCmDeliveryFax = 2054,
    kLInvoiceListCmPackingSlip = 5000,
};

// The shipping-document commands that take exactly one selected row; the others of their
// menus take the selection or the current row.
bool LInvoiceListOutputNeedsOneRow(int id);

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
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLInvoiceListColAmount, kLInvoiceListColBalance,
                                                 -1};
        return kAmountColumns;
    }
    const char* const* TypeEntries() const override;
    int DefaultTypeEntry() const override;
    bool TypeLocked() const override { return m_lockTypes; }
    std::string AddRows() override;
    std::string SelectionLine() override;
    void EnableCommands() override;

private:
    void CmNew() override;
    void CmEdit() override;
    void CmCopy();
    void CmDelete() override;
    void CmShowLog();
    // The settings sheet on the page of the command; the business is reloaded after.
    bool CmSettingsPage(int id);
    // A new payment of the selected invoice's customer, applied to that invoice.
    void CmApplyPayment();
    // LInvoiceListCredit.cpp.
    void CmApplyCreditNote();
    void CmCreateCreditNote();
    void CmContextMenu() override;
    // Document output; false for a command that is not one.
    bool OutputCommand(int id);
    void CmPreview();
    void CmFax();
    void CmSaveEDI();
    void CmPackingSlipMenu();
    void CmPackingSlip(int id);
    void CmDeliveryStatement(int id);
    void CmShipLabel(int id);
    // The key a command of one row or of the current row works on; empty when the rows
    // do not allow it.
    std::string OneRowKey();
    std::string CurrentRowKey();
    bool ConfirmDelete(int count);
    bool ConfirmDeletePaid();
    // Whether the selected row's status column says "入金済み".
    bool SelectedIsPaid();

    LInvoiceTypes m_types;
    bool m_lockTypes;
    std::string m_customer;
    std::string m_excludedKey;
    // The rows last shown, shared with the lists' kept rows: unchanged while held.
    std::shared_ptr<const LInvoiceListRows> m_rows;
};

// The main window's invoice list: normal mode, every type, no customer.
void LOpenInvoiceList(QWidget* parentView, LProfile& business);
// The invoice list as a selector; the chosen invoice's key, empty when none was chosen.
std::string LSelectInvoice(QWidget* parentView, LProfile& business, LInvoiceTypes types,
                           const char* customer, const char* excludedKey);
