#pragma once
// The credit-note list: the recorded credit notes and drafts of the business, filtered by
// period, type and customer, with the commands that create, edit, delete, print and send
// them, apply a recorded one to invoices and take its applications back. Opened as a
// selector it hands back the chosen credit note's key.

#include "app/data/LSalesListRows.h"
#include "app/desktop/LSalesListWindow.h"

#include <string>

class QWidget;

using LCreditNoteTypes = int;

enum LCreditNoteListCommands : int {
    kLCreditNoteListCmApply = 1008,
    kLCreditNoteListCmTakeBack = 1009,
    kLCreditNoteListCmSavePDF = 1014,
    kLCreditNoteListCmPreview = 1015,
};

class LCreditNoteListWindow : public LSalesListWindow {
public:
    // customer, when not empty, fixes the customer filter; a credit note of excludedKey
    // is not listed.
    LCreditNoteListWindow(LProfile& business, bool selectMode, LCreditNoteTypes type,
                          bool typeLocked, bool onlyOpenAmounts, bool selectOnly,
                          const char* customer, const char* excludedKey);

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    // A credit note made with 新規 starts with this customer.
    void SetNewNoteCustomer(const char* customer) { m_newNoteCustomer = customer ? customer : ""; }

protected:
    const LListWindowTables& Tables() const override;
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLCreditNoteListColAmount,
                                                 kLCreditNoteListColRemaining, -1};
        return kAmountColumns;
    }
    const char* const* TypeEntries() const override { return kLListTypeEntries; }
    int DefaultTypeEntry() const override { return m_type; }
    bool TypeLocked() const override { return m_typeLocked; }
    void CreateFilterField() override { CreateCustomerFilter(); }
    std::string AddRows() override;
    std::string SelectionLineOf(const std::vector<const LSalesListRow*>& selected) override;
    bool ConversionAllowed(int, bool) override { return false; }
    const LSalesListMenus& Menus() const override;
    const LSalesListOutput& Output() const override;
    void EnableCommands() override;

private:
    void CmNew() override;
    void CmEdit() override;
    void CmDelete() override;
    void CmApply();
    void CmTakeBack();
    void CmPreview();
    void CmEmail();
    void CmFax();

    LCreditNoteTypes m_type;
    bool m_typeLocked;
    bool m_onlyOpenAmounts;
    bool m_selectOnly;
    std::string m_customer;
    std::string m_excludedKey;
    std::string m_newNoteCustomer;
};

// The main window's credit-note list.
void LOpenCreditNoteList(QWidget* parentView, LProfile& business);
// The credit-note editor's chooser of a draft other than the one being edited; the chosen
// key, empty when none was chosen.
std::string LSelectDraftCreditNote(QWidget* parentView, LProfile& business, const char* editedKey);
// The apply dialog's chooser of a recorded credit note with an amount left to apply; a
// credit note made in it starts with newNoteCustomer.
std::string LSelectOpenCreditNote(QWidget* parentView, LProfile& business,
                                  const char* newNoteCustomer);
