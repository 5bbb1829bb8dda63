#pragma once
// The line-item grid of every sales-document editor: a list of the document's lines
// with four buttons under it, edited in place, in the line dialog and by dragging. The
// lines themselves live in LInvItemLines; the list shows them. After each change of a
// line the grid sends its parent window the inter-window message it was given.

#include "app/data/LInvItemLines.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LTimerHandler.h"

#include <numeric>
#include <string>
#include <vector>

// Control ids of the grid.
inline constexpr int kIdItemsList = 143;
inline constexpr int kIdItemsAdd = 6501;
inline constexpr int kIdItemsEdit = 6502;
inline constexpr int kIdItemsDelete = 6503;
inline constexpr int kIdItemsDiscount = 6504;
// Commands of the list.
inline constexpr int kCmItemsRightClick = 6521;
inline constexpr int kCmItemsSelectionChanged = 6522;
// A click in the list: on the empty list's placeholder it adds a line.
inline constexpr int kCmItemsClicked = 6523;
// Posted to the editor once the tax settings were shown: it reads the taxes again.
inline constexpr int kCmItemsTaxSettingsClosed = 2000;
// Timers: the column titles after start, the tax settings after a pull-down choice.
inline constexpr int kTimerItemsStart = 1;
inline constexpr int kTimerItemsTaxSettings = 201;

// The grid's columns, in data order.
extern const LVColDynamicGlobal ItemListColsDiscountTaxPercentageTaxAmount[];

class LInvItemsList : public LEmbeddedWindow,
                      public LListViewExtColumnHandler,
                      public LListViewDragHandler,
                      public LQVItemCollection,
                      public LTimerHandler,
                      private LInvItemLinesObserver {
public:
    // documentWord names the document in the grid's texts ("請求書", "貸方票", "注文書",
    // "見積書", "現金売上"); parentMessage is sent to the parent after every change.
    LInvItemsList(LProfile& profile, const char* documentWord, bool hideDiscount,
                  bool stockWarnings, int parentMessage);
    ~LInvItemsList() override;

    // --- The window ---
    void InitDialog() override;
    void DestroyDialog() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void LayoutControls(int x, int y, int width, int height) override;
    void EvTimer(int id) override;
    // Keys the editor forwards: Ctrl+D deletes the selected lines, F2 edits the current
    // one. False for any other key.
    bool EvKeyDown(LKey key);

    // --- The list's events ---
    using LListViewDragHandler::EvLVDragFinish;
    using LListViewExtColumnHandler::EvLVDropDownSelectionChanged;
    void EvLVEditInitData(int list, int column, int row) override;
    void EvLVDropDownInitData(int list, int column, int row) override;
    void EvLVDropDownSelectionChanged(int list, int row, int column, int index,
                                      const char* title) override;
    bool EvLVEditTextChanged(int list, int row, int column, const char* text) override;
    bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget* view) override;
    void EvLVInitNewItem(int row) override;
    void EvLVDragFinish(int list, int row) override;

    // --- Commands ---
    void CmAddInvoiceItem();
    // Answers true after OK.
    bool CmEditInvoiceItem(int row, bool added);
    void CmRemoveInvoiceItem();
    void CmOpenDiscountDlg();

    // --- What the editors call ---
    // Appends the record's lines.
    void LoadItemsFromRecord(const LQVItemCollectionRecord& record);
    void ClearItems() {
        std::vector<int> rows(size_t(m_lines.GetItemCount()));
        std::iota(rows.begin(), rows.end(), 0);
        m_lines.DeleteLines(rows);
    }
    bool ValidateItems();
    bool SaveNewItems() { return m_lines.SaveNewItems(); }
    bool SaveItemsToRecord(LQVItemCollectionRecord& record, int defaultTaxNumber);
    void ApplyTaxRate(int taxListIndex) { m_lines.ApplyTaxRate(taxListIndex); }
    long long GetSubtotal() const { return m_lines.GetSubtotal(); }
    double GetTotalItemQty(const char* code) const { return m_lines.GetTotalItemQty(code); }
    bool IsAnyItemDiscounted() const { return m_lines.IsAnyItemDiscounted(); }
    void ShowHideDiscountColumn(bool hide);
    void ApplyRegionalSettings();
    void RemoveBlankItems();
    void AddItem(double qty, const char* code, const char* description, const char* taxName,
                 const char* unitText, double discount) {
        m_lines.AddItem(qty, code, description, taxName, unitText, discount);
    }
    void AddItem(LQVDecimal qty, const char* code, const char* description, const char* taxName,
                 const char* unitText, LQVDecimal discount) {
        m_lines.AddItem(qty, code, description, taxName, unitText, discount);
    }
    void SetItemTaxRate(int line, double rate, double rate2, bool compound) {
        m_lines.SetItemTaxRate(line, rate, rate2, compound);
    }
    void SetDefaultTaxRate(double rate, double rate2, bool compound) {
        m_lines.SetDefaultTaxRate(rate, rate2, compound);
    }
    int GetItemTaxRate(int line, double& rate, double& rate2, bool& compound) const {
        return m_lines.GetItemTaxRate(line, rate, rate2, compound);
    }
    bool IsDiscountHidden() const { return m_lines.IsDiscountHidden(); }

    // --- The collection, read from the lines ---
    int GetItemCount() const override { return m_lines.GetItemCount(); }
    void GetItemCode(int i, char* out) const override { m_lines.GetItemCode(i, out); }
    double GetItemQty(int i) const override { return m_lines.GetItemQty(i); }
    LQVDecimal GetItemQtyExact(int i) const override { return m_lines.GetItemQtyExact(i); }
    void GetItemDescription(int i, LStringLongTemplate<char>& out) const override {
        m_lines.GetItemDescription(i, out);
    }
    long long GetItemUnitValue(int i) const override { return m_lines.GetItemUnitValue(i); }
    int GetItemUnitValueDigits(int i) const override { return m_lines.GetItemUnitValueDigits(i); }
    int GetItemTaxRate(int i, char* out) const override { return m_lines.GetItemTaxRate(i, out); }
    bool GetTaxInclusive() const override { return m_lines.GetTaxInclusive(); }
    void GetItemTaxName(int i, char* out) const override { m_lines.GetItemTaxName(i, out); }
    void GetItemCombinedTaxName(int i, char* out) const override {
        m_lines.GetItemCombinedTaxName(i, out);
    }
    void GetShippingTaxName(char* out) const override { m_lines.GetShippingTaxName(out); }
    void GetShippingCombinedTaxName(char* out) const override {
        m_lines.GetShippingCombinedTaxName(out);
    }
    int GetShippingTaxRate(double& rate, double& rate2, bool& compound) const override {
        return m_lines.GetShippingTaxRate(rate, rate2, compound);
    }
    double GetItemDiscount(int i) const override { return m_lines.GetItemDiscount(i); }
    LQVDecimal GetItemDiscountExact(int i) const override {
        return m_lines.GetItemDiscountExact(i);
    }
    void SetFixedPercentageDiscountItem(int i) override {
        m_lines.SetFixedPercentageDiscountItem(i);
    }
    int GetFixedPercentageDiscountItem() const override {
        return m_lines.GetFixedPercentageDiscountItem();
    }
    void UpdateItemUnitValueAndTotal(int i, long long amount) const override {
        m_lines.UpdateItemUnitValueAndTotal(i, amount);
    }
    void GetItemTaxPercentage(int i, char* out) const override {
        m_lines.GetItemTaxPercentage(i, out);
    }
    long long GetItemTaxAmount(int i) const override { return m_lines.GetItemTaxAmount(i); }
    void GetDefaultTaxName(char* out) const override { m_lines.GetDefaultTaxName(out); }
    void GetDefaultCombinedTaxName(char* out) const override {
        m_lines.GetDefaultCombinedTaxName(out);
    }
    int GetDefaultTaxRate(double& rate, double& rate2, bool& compound) const override {
        return m_lines.GetDefaultTaxRate(rate, rate2, compound);
    }
    int GetAmountRoundingDigits() const override { return m_lines.GetAmountRoundingDigits(); }

private:
    // LInvItemLinesObserver: the list follows the lines.
    void LineChanged(int line) override;
    void LineInserted(int line) override;
    void LineRemoved(int line) override;
    void LinesReordered() override;

    void ShowLine(int line);
    void SendParentMessage();
    void ApplyLineColor(int line);
    void ApplyColumnOrder();
    // The description takes the width the other columns leave.
    void StretchDescription();
    void SetColumnTitles();
    std::vector<int> SelectedRows();
    void CmPopupMenu();
    void SaveRowTexts(int row);
    void Bubble(int row, int column, const char* text);

    LProfile& m_profile;
    LInvItemLines m_lines;
    const char* m_documentWord;
    int m_parentMessage;
    int m_columnOrder[kLInvCellCount];
    // The texts of the row whose editing began last.
    std::string m_savedTexts[kLInvCellCount - 1];
    // The list follows the lines only once it exists.
    bool m_bListReady = false;
};
