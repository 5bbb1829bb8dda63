#pragma once
// The line dialog of the line-item grid: one line's quantity, item code (picked from the
// item list or typed), description, tax, unit price and discount, the item's stock, and
// an option to save changed item data back to the item. The grid fills the dialog data,
// runs it with Open and reads the data back after OK; Cancel changes nothing.

#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LTimerHandler.h"

class LItem;
class LProfile;

// Control ids of the dialog's layout.
inline constexpr int kIdItemDlgQuantity = 101;
inline constexpr int kIdItemDlgQuantityLabel = 102;
inline constexpr int kIdItemDlgCode = 103;
inline constexpr int kIdItemDlgCodeLabel = 104;
inline constexpr int kIdItemDlgSelectItem = 105;
inline constexpr int kIdItemDlgEditItem = 106;
inline constexpr int kIdItemDlgDescription = 107;
inline constexpr int kIdItemDlgDescriptionLabel = 108;
inline constexpr int kIdItemDlgTax = 109;
inline constexpr int kIdItemDlgTaxLabel = 110;
inline constexpr int kIdItemDlgPrice = 111;
inline constexpr int kIdItemDlgPriceLabel = 112;
inline constexpr int kIdItemDlgDiscount = 113;
inline constexpr int kIdItemDlgDiscountLabel = 114;
inline constexpr int kIdItemDlgStock = 115;
inline constexpr int kIdItemDlgReorderPoint = 116;
inline constexpr int kIdItemDlgSaveToItem = 118;

// The dialog's commands besides the control ids.
inline constexpr int kCmItemDlgCodeTyped = 2101;
inline constexpr int kCmItemDlgTextChanged = 1001;
inline constexpr int kCmItemDlgQuantityChanged = 1002;
inline constexpr int kCmItemDlgPriceLeft = 2001;
inline constexpr int kCmItemDlgDiscountLeft = 2004;
inline constexpr int kCmItemDlgPriceEntered = 2006;

// Timers: the code list is filled after the window is up; the save-to-item box follows
// the edits a little later.
inline constexpr int kTimerItemDlgDelayedInit = 3;
inline constexpr int kTimerItemDlgTextChanged = 4;

// Tax list indexes: 0 the document's default tax, 1 no tax, t + 1 tax t.
inline constexpr int kItemDlgTaxDefault = 0;
inline constexpr int kItemDlgTaxNone = 1;

class LEditInvoiceItemDlg : public LDialog, public LTimerHandler {
public:
    LEditInvoiceItemDlg(LProfile& profile, bool hideDiscount);
    ~LEditInvoiceItemDlg() override;

    // Runs the dialog modally over the parent view with its generated layout, captioned
    // for an added or an edited line. True when closed with OK.
    bool Open(QWidget* parentView);

    // --- Dialog data: set before Open, read after OK ---
    double quantity = 1;
    char itemCode[kLFixedBufferSize] = {};
    LStringLongTemplate<char> description;
    // The unit price in units of 10^-digits of the major unit; digits -1 (or below the
    // currency's) means plain minor units.
    long long unitValue = 0;
    int unitValueDigits = -1;
    // What the price field held at OK, as typed; unitValue and unitValueDigits then hold
    // it read with its own decimals.
    char unitPriceText[kLFixedBufferSize] = {};
    // Percent; 0 after OK while the discount is hidden.
    double discount = 0;
    int taxListIndex = kItemDlgTaxDefault;

    bool hideDiscount = false;
    bool addedLine = false;
    // OK with a code that names no item creates that item. The grid clears it: its new
    // items are made when the document is recorded or saved as a draft.
    bool createItems = true;

    // --- The window ---
    void InitDialog() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    void CmHelp() override;
    void EvTimer(int id) override;
    void DestroyDialog() override;

    // Fills description, tax and price from the item the code names; typed is true while
    // the operator types the code, false when it was picked.
    void ApplyItem(bool typed);
    void DelayedInit();
    void EvTextChanged();
    void EvUnitValueKillFocus();
    void EvDiscountKillFocus();
    void CmSelectItem();
    void CmEditItem();
    // The stock labels from the item, hidden without one or when it keeps no stock.
    void SetTextItemsInStock(const LItem* item);

    // Whether the last typed code named an item: shared by every line dialog, so that a
    // code typed past a match empties the fields once and then leaves them alone.
    static bool typedMatch;

private:
    // "デフォルト", "無し" and the taxes sorted by name, or "無し" alone without taxes.
    void FillTaxList();

    LProfile& m_profile;
    LToolTip m_tools;
    bool m_comboReady = false;
    char m_priceTextOnEntry[kLFixedBufferSize] = {};
    bool m_priceFocusPaired = false;
};
