#pragma once
// The statements of many customers at once: which customers (ticked in a list), the
// order of the lines, the period and what to do with each statement. OK writes the
// choices into the caller's variables; the caller then produces one statement per
// customer.

#include "app/desktop/LCustomerStatementGenerate.h"
#include "llib/gen/LStringList.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LResizable.h"

#include <cstdint>

class LProfile;
class QWidget;

extern const LVColDynamicGlobal CustomerFilterCols[2];

class LCustomerStatementsDialog : public LDialog, public LListViewSorter {
public:
    LCustomerStatementsDialog(LProfile& business, LStringListTemplate<char>& customers,
                              CustomerStatementActionType& action, int& periodKind,
                              int64_t& periodStart, int64_t& periodEnd, bool& sortByDate,
                              bool& ascending);

    void InitDialog() override;
    void DestroyDialog() override {}
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    void CmCheckAll(bool check);

private:
    // Lays the dialog out again whenever its size changes.
    class Relayout : public LResizable {
    public:
        explicit Relayout(LCustomerStatementsDialog& dialog) : m_dialog(dialog) {}
        void LayoutControls(int width, int height) override;

    private:
        LCustomerStatementsDialog& m_dialog;
    };

    void FillCustomers();
    void BuildLayout();
    void FitToLayout();
    void LayoutAll(int width, int height);

    LProfile& m_business;
    LStringListTemplate<char>& m_customers;
    CustomerStatementActionType& m_action;
    int& m_periodKind;
    int64_t& m_periodStart;
    int64_t& m_periodEnd;
    bool& m_sortByDate;
    bool& m_ascending;
    Relayout m_relayout{*this};
};

// The main window's statements of many customers: the dialog, then each chosen customer's
// statement in the list's order.
void LCustomerStatementsRun(QWidget* parentView, LProfile& business);
