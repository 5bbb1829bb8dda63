#pragma once
// The list of the business's salespeople, one row per name: add, rename and delete them,
// and find one. Renames and deletes rewrite the documents and customers that name them.

#include "app/desktop/LListViewSorterMoneyAndTime.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LListViewFinder.h"

#include <string>

class LProfile;
class QWidget;

inline constexpr int kLSalesPersonListView = 101;
inline constexpr const char* kLSalesPersonListName = "SalesPersonList";
inline constexpr const char* kLSalesPersonListCaption = "営業担当者";

enum LSalesPersonListCommands : int {
    kLSalesPersonCmNew = 1001,
    kLSalesPersonCmEdit = 1002,
    kLSalesPersonCmDelete = 1003,
    kLSalesPersonCmDoubleClick = 1004,
    kLSalesPersonCmChoose = 1005,
    kLSalesPersonCmFind = 1006,
    kLSalesPersonCmFindNext = 1007,
    kLSalesPersonCmContextMenu = 1021,
    kLSalesPersonCmSelectionChanged = 1022,
};

class LSalesPersonListWindow : public LFrameWindow, public LListViewSorterMoneyAndTime {
public:
    LSalesPersonListWindow(LProfile& business, bool selectMode);

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    using LFrameWindow::LayoutControls;
    void LayoutControls(int x, int y, int width, int height) override;
    bool EvKeyDown(LKey key) override;

    // Refills the rows from the store and selects the row of name, else the row whose text
    // was current.
    void FillList(const char* name = nullptr);

private:
    std::string CurrentName();
    void CmNew();
    void CmEdit();
    void CmDelete();
    void CmContextMenu();
    void EnableSelectionCommands();

    LProfile& m_business;
    bool m_selectMode;
    char m_szChosenName[kLFixedBufferSize] = {};
    LListViewFinder m_finder;
};

// The main window's salesperson list: normal mode.
void LOpenSalesPersonList(QWidget* parentView, LProfile& business);
