#pragma once
// The lines of a sales document while an editor's line-item grid edits them: seven texts
// per line as the grid shows them, the line's stored tax rate and combined tax name
// (kept on the line, so they move with it), and the document's default tax. Every read
// of the collection parses the texts; every amount comes from LTotals. The grid mirrors
// the lines into its list through the observer.

#include "app/data/LQVItemCollection.h"
#include "llib/gen/LMap.h"

#include <memory>
#include <string>
#include <vector>

class LProfile;
class LQVItemCollectionRecord;
class LTaxOptions;

// How SaveNewItems makes the items the item list lacks.
struct LNewItemOptions {
    // The price with the decimals it was written with ("ValueDigits"), not rounded to the
    // currency's.
    bool ownDecimals = false;
    // "LastUsed" today.
    bool stampLastUsed = false;
};

// The cells of a line.
enum LInvItemCell : int {
    kLInvCellQty = 0,
    kLInvCellCode,
    kLInvCellDescription,
    kLInvCellUnitPrice,
    kLInvCellDiscount,
    kLInvCellTax,
    kLInvCellTotal,
    kLInvCellCount,
};

// The tax pull-down's last entry, which opens the tax settings.
inline constexpr const char* kLTaxNameSetRates = "税率を設定...";

// Hears every change of the lines.
class LInvItemLinesObserver {
public:
    virtual void LineChanged(int line) = 0;
    virtual void LineInserted(int line) = 0;
    virtual void LineRemoved(int line) = 0;
    // Lines moved: every line may stand elsewhere.
    virtual void LinesReordered() = 0;

protected:
    ~LInvItemLinesObserver() = default;
};

// What became of a text typed into a cell.
enum class LInvCellEdit {
    kUnchanged,                    // the text is the saved one: nothing to do
    kApplied,                      // the line changed
    kAppliedBadCurrency,           // applied; the price is not a valid amount for the business
    kDiscountColumnHidden,         // the discount cell took the text; nothing else happens
    kRefusedFixedLine,             // the whole-document discount line: the saved text is back
    kRefusedPositiveDiscountPrice, // a discount line's price must be negative
    kRefusedDiscountQty,           // a discount line's quantity stays 1
    kRefusedNotANumber,            // two decimal separators: the saved text is back
};

// The first line that fails validation and why.
struct LInvItemsFailure {
    int line = -1;
    std::string message;
};

class LInvItemLines : public LQVItemCollection {
public:
    LInvItemLines(LProfile& profile, bool hideDiscount, bool stockWarnings);
    LInvItemLines(const LInvItemLines&) = delete;
    LInvItemLines& operator=(const LInvItemLines&) = delete;
    ~LInvItemLines();

    void SetObserver(LInvItemLinesObserver* observer) { m_pObserver = observer; }

    // --- The collection ---
    int GetItemCount() const override;
    void GetItemCode(int i, char* out) const override;
    double GetItemQty(int i) const override;
    LQVDecimal GetItemQtyExact(int i) const override;
    void GetItemDescription(int i, LStringLongTemplate<char>& out) const override;
    long long GetItemUnitValue(int i) const override;
    int GetItemUnitValueDigits(int i) const override;
    // Always -1: the line's rate text, empty when it has none.
    int GetItemTaxRate(int i, char* out) const override;
    bool GetTaxInclusive() const override { return false; }
    void GetItemTaxName(int i, char* out) const override;
    void GetItemCombinedTaxName(int i, char* out) const override;
    void GetShippingTaxName(char* out) const override { out[0] = 0; }
    void GetShippingCombinedTaxName(char* out) const override { out[0] = 0; }
    int GetShippingTaxRate(double& rate, double& rate2, bool& compound) const override;
    double GetItemDiscount(int i) const override;
    LQVDecimal GetItemDiscountExact(int i) const override;
    void SetFixedPercentageDiscountItem(int i) override { m_fixedDiscountLine = i; }
    int GetFixedPercentageDiscountItem() const override { return m_fixedDiscountLine; }
    void UpdateItemUnitValueAndTotal(int i, long long amount) const override;
    void GetItemTaxPercentage(int, char* out) const override { out[0] = 0; }
    long long GetItemTaxAmount(int) const override { return 0; }
    void GetDefaultTaxName(char* out) const override;
    void GetDefaultCombinedTaxName(char* out) const override;
    int GetDefaultTaxRate(double& rate, double& rate2, bool& compound) const override;
    // That of the record the lines were loaded from; saved back with them.
    int GetAmountRoundingDigits() const override { return m_amountRoundingDigits; }

    // --- Texts ---
    const char* GetCell(int line, int cell) const;
    void SetCell(int line, int cell, const char* text);

    // --- Lines ---
    // A new empty line as the grid starts it: quantity 1, no price, no discount, the
    // default tax (or none).
    void AppendNewLine();
    void AddItem(double qty, const char* code, const char* description, const char* taxName,
                 const char* unitText, double discount);
    // A line taken over from another document's lines: its quantity and discount percent
    // written as the exact numbers they are.
    void AddItem(LQVDecimal qty, const char* code, const char* description, const char* taxName,
                 const char* unitText, LQVDecimal discount);
    void DeleteLine(int line);
    // Rows in ascending order; the whole-document discount line follows its line.
    void DeleteLines(const std::vector<int>& rows);
    // Rows in ascending order, moved in that order before the line at target (appended
    // when target is at or past the end, or when no unselected line follows a target
    // among them).
    void MoveLines(const std::vector<int>& rows, int target);
    // Drops trailing lines without code and description; whether any went.
    bool RemoveBlankItems();

    // --- Record ---
    // Appends the record's lines; true when a line had a discount (the discount column
    // is then shown and the business told so).
    bool LoadItemsFromRecord(const LQVItemCollectionRecord& record);
    // The same without writing the business's option (a reader that must write nothing).
    bool LoadItemsFromRecordReadOnly(const LQVItemCollectionRecord& record);
    // Writes the lines; corrected receives the lines whose quantity 0 became 1. False
    // when a line's tax amount did not fit 64 bits (its amount field is left empty).
    bool SaveItemsToRecord(LQVItemCollectionRecord& record, int defaultTaxNumber,
                           std::vector<int>& corrected);
    // Makes an item of each line whose code the item list lacks (compared without regard to
    // case), from the first line of that code; lines without code or description and the
    // discount lines make none.
    bool SaveNewItems(const LNewItemOptions& options = {});
    // The first failing line, after RemoveBlankItems; true when all pass.
    bool ValidateItems(LInvItemsFailure& failure);

    // --- Taxes ---
    void ApplyTaxRate(int taxListIndex);
    bool IsDocumentTaxChoiceInForce() const { return m_bDocumentTaxChoiceInForce; }
    // The tax picked in a line's tax pull-down.
    void ChooseLineTax(int line, const char* name);
    void SetItemTaxRate(int line, double rate, double rate2, bool compound);
    void SetDefaultTaxRate(double rate, double rate2, bool compound);
    int GetItemTaxRate(int line, double& rate, double& rate2, bool& compound) const;
    // "TaxSystem" above 0.
    bool HasTaxes() const;
    // The entries of a tax pull-down: "デフォルト", "無し" and the tax names sorted
    // without regard to case; "無し" alone without taxes.
    std::vector<std::string> TaxChoices() const;

    // --- Amounts ---
    void ApplyLineTotal(int line);
    // The line totals, the whole-document discount line at its full amount; stops at
    // the ends of the range.
    long long GetSubtotal() const;
    // A fixed amount off the whole document (below 0): a discount line per tax of the lines
    // it discounts (LQVSplitDocumentDiscount), each described with its tax when there are
    // several. False, adding nothing, when an amount does not fit.
    bool AddFixedDiscount(long long amount);
    // The whole-document discount of rate percent: minus the subtotal's share, toward 0.
    bool WholeDocumentDiscount(int rate, long long& amount) const;
    double GetTotalItemQty(const char* code) const;
    bool IsAnyItemDiscounted() const;
    // Prices and totals again in the currency's digits.
    void ApplyRegionalSettings();
    // Whether the line's item runs low (shown red).
    bool IsLineLowOnStock(int line) const;

    // --- Editing in place ---
    LInvCellEdit EditCellText(int line, int column, const char* text, const char* saved);

    // --- Flags ---
    bool IsDiscountHidden() const { return m_bHideDiscount; }
    void SetDiscountHidden(bool hide) { m_bHideDiscount = hide; }
    bool HasStockWarnings() const { return m_bStockWarnings; }

    // A typed number with full-width digits and signs folded to ASCII.
    static std::string FoldFullWidthNumber(const char* text);

private:
    struct Line;

    Line& At(int line) const;
    void Notify(int line) const;
    void InsertLine(int at, std::unique_ptr<Line> line);
    std::unique_ptr<Line> TakeLine(int line);
    void FormatCurrency(long long amount, char* out) const;
    // The texts of a new line's cells; its total is computed from them.
    void AppendItem(const char* qtyText, bool positiveQty, const char* code,
                    const char* description, const char* taxName, const char* unitText,
                    const char* discountText);
    void LoadRecordLine(const LQVItemCollectionRecord& record, int i, const LTaxOptions& taxOptions,
                        bool& discounted);
    bool SaveLine(LQVItemCollectionRecord& record, int i, int defaultTaxNumber,
                  const LTaxOptions& taxOptions, const char* today, bool& corrected);
    LInvCellEdit EditQuantity(int line, const char* text);
    LInvCellEdit EditUnitPrice(int line, const char* text);
    LInvCellEdit EditDiscount(int line, const char* text);

    LProfile& m_profile;
    // Mutable: totals put the whole-document discount into its line through the const
    // collection.
    mutable std::vector<std::unique_ptr<Line>> m_lines;
    LInvItemLinesObserver* m_pObserver = nullptr;
    LMap<LMapStringKeyTemplate<char>, double> m_loadedQuantities;
    int m_fixedDiscountLine = kLNoDiscountItem;
    int m_amountRoundingDigits = 0;
    bool m_bRememberDiscountColumn = true;
    bool m_bHideDiscount;
    bool m_bStockWarnings;
    bool m_bDocumentTaxChoiceInForce = false;
    std::string m_defaultTaxName;
    std::string m_defaultCombinedTaxName;
    std::string m_defaultTaxRate;
};
