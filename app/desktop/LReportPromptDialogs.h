#pragma once
// The dialogs of the report prompts (LReportPrompts.h). A dialog with a period remembers
// the last period accepted, in static members of its class, while the program runs:
// after a restart every dialog opens on this month.

#include "app/data/LDTPeriod.h"
#include "llib/gen/LStringList.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LResizable.h"

class LProfile;

// The one column of the customer lists.
extern const LVColDynamicGlobal LReportCustomerListCols[2];

// The last period a dialog class accepted: its preset index and its dates as
// "%.4d-%.2d-%.2d".
struct LReportRememberedPeriod {
    bool bPeriodSet = false;
    int iPeriodSelection = 0;
    char szPeriodStart[kLFixedBufferSize] = {};
    char szPeriodEnd[kLFixedBufferSize] = {};
};

// The controls of a period: the preset list and the two pickers.
struct LReportPeriodControls {
    int presets;
    int start;
    int end;
    // The list without "今日" (the items-per-customer dialog).
    bool withoutToday;
    // Entry 0 sets this month, as "今月" does.
    bool firstEntryIsThisMonth;
};

class LSortColumnDlg : public LDialog {
public:
    LSortColumnDlg(LStringListTemplate<char>& columns, int& sortColumn, bool& ascending);
    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

private:
    LStringListTemplate<char>& m_columns;
    int& m_sortColumn;
    bool& m_ascending;
};

class LSortColumnCustomersDlg : public LDialog, public LListViewSorter {
public:
    LSortColumnCustomersDlg(LProfile& business, LStringListTemplate<char>& columns, int& sortColumn,
                            bool& ascending, LStringListTemplate<char>& customers);
    void InitDialog() override;
    void DestroyDialog() override {}
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void CmCheckAll(bool check);

private:
    LProfile& m_business;
    LStringListTemplate<char>& m_columns;
    int& m_sortColumn;
    bool& m_ascending;
    LStringListTemplate<char>& m_customers;
    // The all-checked state EnableControls last applied.
    bool m_bAllChecked = true;
};

class LDTPeriodSortColumnDlg : public LDialog {
public:
    static LReportRememberedPeriod remembered;

    LDTPeriodSortColumnDlg(LDTPeriod& period, LStringListTemplate<char>& columns, int& sortColumn,
                           bool& ascending);
    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void EvPDLSelectChanged();

protected:
    LDTPeriod& m_period;
    LStringListTemplate<char>& m_columns;
    int& m_sortColumn;
    bool& m_ascending;
};

class LDTPeriodSortColumnCustomersDlg : public LDialog, public LListViewSorter {
public:
    static LReportRememberedPeriod remembered;

    LDTPeriodSortColumnCustomersDlg(LProfile& business, LDTPeriod& period,
                                    LStringListTemplate<char>& columns, int& sortColumn,
                                    bool& ascending, LStringListTemplate<char>& customers);
    void InitDialog() override;
    void DestroyDialog() override {}
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void EvPDLSelectChanged();
    void CmCheckAll(bool check);
    void EvLVCustomerFilterCheckChanged();

private:
    LProfile& m_business;
    LDTPeriod& m_period;
    LStringListTemplate<char>& m_columns;
    int& m_sortColumn;
    bool& m_ascending;
    LStringListTemplate<char>& m_customers;
};

class LDTPeriodSortColumnCustomerDlg : public LDialog {
public:
    static LReportRememberedPeriod remembered;

    LDTPeriodSortColumnCustomerDlg(LProfile& business, LDTPeriod& period,
                                   LStringListTemplate<char>& columns, int& sortColumn,
                                   bool& ascending, char* customer);
    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void EvPDLSelectChanged();
    // Places the builder's controls with the responsive layout engine.
    void SetupResponsiveLayout();

private:
    class Relayout : public LResizable {
    public:
        explicit Relayout(LDTPeriodSortColumnCustomerDlg& dialog) : m_dialog(dialog) {}
        void LayoutControls(int width, int height) override;

    private:
        LDTPeriodSortColumnCustomerDlg& m_dialog;
    };

    LProfile& m_business;
    LDTPeriod& m_period;
    LStringListTemplate<char>& m_columns;
    int& m_sortColumn;
    bool& m_ascending;
    char* m_szCustomer;
    Relayout m_relayout{*this};
};

class LDTPeriodAndTypeDlg : public LDialog {
public:
    static LReportRememberedPeriod remembered;
    // The index of the report kind last accepted.
    static int iSelectedType;

    LDTPeriodAndTypeDlg(LDTPeriod& period, LStringListTemplate<char>& kinds);
    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void EvPDLSelectChanged();

private:
    LDTPeriod& m_period;
    LStringListTemplate<char>& m_kinds;
};
