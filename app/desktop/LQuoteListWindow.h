#pragma once
// The quote list: the recorded quotes and drafts of the business, filtered by period, type
// and a search word that also looks into the quotes' lines, with the commands that create,
// copy, edit, delete, print and send them and turn them into an order or an invoice.
// Opened as a selector it hands back the chosen quotes' keys.

#include "app/data/LSalesListRows.h"
#include "app/desktop/LSalesListWindow.h"

#include <string>

class QWidget;

using LQuoteTypes = int;

enum LQuoteListCommands : int {
    kLQuoteListCmCreateOrder = 1006,
    kLQuoteListCmCreateInvoice = 1007,
    kLQuoteListCmFind = 1008,
    kLQuoteListCmFindNext = 1009,
    kLQuoteListCmCopy = 1010,
};

class LQuoteListWindow : public LSalesListWindow {
public:
    LQuoteListWindow(LProfile& business, bool selectMode, bool hideOrdered, LQuoteTypes type,
                     bool typeLocked, bool hideInvoiced);

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);

    void Command(int id, int detail) override;
    bool ImportFromCSV() override;
    void CmHelp() override;

protected:
    int FindCommand() const override { return kLQuoteListCmFind; }
    int FindNextCommand() const override { return kLQuoteListCmFindNext; }
    const LListWindowTables& Tables() const override;
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLQuoteListColAmount, -1};
        return kAmountColumns;
    }
    const char* const* TypeEntries() const override { return kLListTypeEntries; }
    int DefaultTypeEntry() const override { return m_type; }
    bool TypeLocked() const override { return m_typeLocked; }
    std::string AddRows() override;
    std::string SelectionLineOf(const std::vector<const LSalesListRow*>& selected) override;
    bool ConversionAllowed(int command, bool fromMenu) override;
    const LSalesListMenus& Menus() const override;
    const LSalesListOutput& Output() const override;
    void EnableCommands() override;

private:
    void CmNew() override;
    void CmCopy();
    void CmEdit() override;
    void CmDelete() override;
    void CmCreateOrder();
    void CmCreateInvoice();

    bool m_hideOrdered;
    bool m_hideInvoiced;
    LQuoteTypes m_type;
    bool m_typeLocked;
    // Read once: the rate and done columns are shown.
    bool m_conversionTracking;
};

// The main window's quote list.
void LOpenQuoteList(QWidget* parentView, LProfile& business);
// The editors' selector: recorded quotes, invoiced ones hidden and, for the order editor,
// ordered ones too; the chosen keys joined by ",", empty when none was chosen.
std::string LSelectQuotes(QWidget* parentView, LProfile& business, bool hideOrdered);
