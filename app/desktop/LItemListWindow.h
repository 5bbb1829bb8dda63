#pragma once
// The item list: the items of the business, one row each, narrowed by a search text as
// it is typed, with the commands that create, edit and delete items and the tax cell
// that changes an item's tax in place. Opened as a selector it hands back the code of
// the item chosen.

#include "app/data/LItemListRows.h"
#include "app/desktop/LListWindowBase.h"

#include <string>

class QWidget;

class LItemListWindow : public LListWindowBase, public LListViewExtColumnHandler {
public:
    LItemListWindow(LProfile& profile, bool selectMode);

    // Opens the window over the parent view with the list's name and sizes; returns when
    // it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    // The tax cell of column 2.
    void EvLVDropDownInitData(int list, int column, int row) override;
    using LListViewExtColumnHandler::EvLVDropDownSelectionChanged;
    void EvLVDropDownSelectionChanged(int list, int row, int column, int index,
                                      const char* title) override;

    // The item CSV import wizard over the parent view; true when it imported.
    static bool ImportItemsFromCSV(LProfile& business, QWidget* parentView);

protected:
    int FindCommand() const override;
    int FindNextCommand() const override;
    const LListWindowTables& Tables() const override;
    const int* AmountColumns() const override {
        static constexpr int kAmountColumns[] = {kLItemListColPrice, -1};
        return kAmountColumns;
    }
    LListWindowShape Shape() const override;
    void CreateOwnControls() override;
    int LayoutOwnControls(int x, int y, int width) override;
    std::string AddRows() override;
    std::string SelectionLine() override { return std::string(); }
    void EnableCommands() override;

private:
    void CmClearSearch();
    void CmNew() override;
    void CmEdit() override;
    void CmDelete() override;
    void CmImportFromBusiness();
    void CmContextMenu() override;
    // The code of the current row; empty without one.
    std::string CurrentCode();
};

// The main window's item list: normal mode.
void LOpenItemList(QWidget* parentView, LProfile& business);
// The item list as a selector; the chosen item's code, empty when none was chosen.
std::string LSelectItem(QWidget* parentView, LProfile& business);
