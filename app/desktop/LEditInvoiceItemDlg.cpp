/*
 * Edits one line of a document in a modal dialog, working between three places: the public
 * members, the controls and the stored item that the code names. InitDialog copies the members
 * into the controls and leaves filling the code list to a timer. Command and EvTimer then route
 * events: ApplyItem pulls an item's data into the fields, and EvTextChanged compares the fields
 * with that item to enable the save box. CmOk validates, may write the item, and sets the result
 * members last. The item is opened again by its code for each of these steps, so no record is held
 * between events.
 */
#include "app/desktop/LEditInvoiceItemDlg.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LItem.h"
#include "app/data/LItemSheetRules.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollection.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/desktop/LItemDialog.h"
#include "app/desktop/LItemListWindow.h"
#include "app/layouts/DlgGendlgSELECTINVOICEITEM.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LGuiColor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Starts false, so an unknown code typed before any match leaves the description, tax and price of
// the line as they are.
bool LEditInvoiceItemDlg::typedMatch = false;

namespace {

constexpr int kIconItemList = 377;
constexpr int kIconEditItem = 367;
// In minor units, so the example follows the currency: 2090 without decimals, 20.90 with two.
constexpr long long kPlaceholderPrice = 2090;
// Counted in bytes, not characters: a code of three-byte UTF-8 characters fits up to 33 of them
// (99 bytes). Exactly 100 bytes still pass.
constexpr int kMaxItemCodeBytes = 100;
// The limit itself is accepted: CmOk refuses only what lies above it or below 0.
constexpr double kMaxDiscountPercent = 100;
constexpr unsigned kTextChangedDelayMs = 100;
// The stock label turns red below the reorder point: 16-bit channels 0xFF00, 0, 0.
constexpr LGuiColor kLowStockColour(0xFF, 0, 0);

constexpr const char* kCaptionAdd = "品目を追加";
constexpr const char* kCaptionEdit = "品目を編集";
constexpr const char* kNoItemsBubble =
    "新しい品目コードを作成する場合はここに新しいコードを入力します。\n"
    "請求書を記録すると、新しい請求品目が自動的に作成され、次回同じ品目を使う際にかかる入力"
    "の手間を省くことができます。";
constexpr const char* kQuantityRefused = "正数を入力してください。";
constexpr const char* kCodeMissing =
    "品目コードを入力してください。\n新規品目の場合は何らかの覚えやすいコードを作り入力します。"
    "\n入力情報は自動的に品目一覧に保存されます。";
constexpr const char* kCodeTooLong = "もう少し短い品目コードを入力してください。";
constexpr const char* kDescriptionMissing = "品名を入力してください。";
constexpr const char* kDiscountRefused = "割引は100%以下の正数でなければなりません。";
// Used as a format by CmOk, so it must keep exactly one %lld, matching the single limit passed
// with it.
constexpr const char* kPriceTooLarge = "品目の単価は%lld以下でなければなりません。";
constexpr const char* kPriceNotValid = "有効な値を入力してください。";
// The kind of a bubble that reports an error, and of one that informs.
constexpr int kBubbleError = 2;
constexpr int kBubbleInformation = 1;

// At most 259 bytes, never half a character.
void CopyCut(char* out, const char* text) {
    // The size passed is a constant, not measured, so out must have room for kLFixedBufferSize
    // bytes.
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

// The decimals a price is kept with: its own when it has more than the currency, else the
// currency's.
unsigned long PriceDigits(const LProfile& profile, int digits) {
    // A negative digit count of the currency counts as 0. With a two-digit currency, digits of -1
    // or 1 give 2, while 3 stays 3.
    const int currency = std::max(profile.GetCurrencyProfile().iCurrencyDigits, 0);
    return static_cast<unsigned long>(std::max(digits, currency));
}

// An item's price and the decimals it is kept with ("ValueDigits", else the currency's).
void ItemPrice(const LProfile& profile, const LItem& item, long long& value,
               unsigned long& digits) {
    // Value is meaningless without its decimals: 12345 with ValueDigits 3 is 12.345. The default
    // of -1 tells an absent ValueDigits from a stored 0, and a stored count is taken as it is,
    // even below the currency's.
    value = item.GetInt64("Value", 0);
    const int stored = item.GetInt("ValueDigits", -1);
    digits = stored >= 0 ? static_cast<unsigned long>(stored) : PriceDigits(profile, -1);
}

// Opens the stored item whose key is code. The empty code is refused here, before the store is
// asked, because several callers pass the text of the code field unchecked.
bool OpenItem(const LProfile& profile, const char* code, LItem& item) {
    if (!code[0])
        return false;
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    return items.Open(item, code);
}

void FormatPrice(const LProfile& profile, long long value, unsigned long digits, char* out) {
    LFormatPriceCurrencyToTextExtraDigits(profile.GetCurrencyProfile(), value, out, "", digits,
                                          false, true, true);
}

// "%.2f%%" of a percent.
void FormatPercent(double percent, char* out) {
    snprintf(out, kLFixedBufferSize, "%.2f%%", percent);
}

} // namespace

// Only a reference to the profile is kept, so the profile must outlive the dialog. The other
// dialog data keeps its defaults until the caller sets it.
LEditInvoiceItemDlg::LEditInvoiceItemDlg(LProfile& profile, bool hide)
    : hideDiscount(hide), m_profile(profile) {}

LEditInvoiceItemDlg::~LEditInvoiceItemDlg() {
    TimerDestroy();
}

// addedLine must be set before this call: it picks the caption here and again in InitDialog.
bool LEditInvoiceItemDlg::Open(QWidget* parentView) {
    OpenGenData gen(addedLine ? kCaptionAdd : kCaptionEdit, kDlgGendlgSELECTINVOICEITEMWidth,
                    kDlgGendlgSELECTINVOICEITEMHeight, DlgGendlgSELECTINVOICEITEM<LDialog>, true);
    return LDialog::Open(parentView, gen);
}

// Wires the controls to commands, then shows the dialog data in them. The quantity has to be in
// its field before the stock labels are set near the end, since SetTextItemsInStock reads the
// quantity from the control and not from the member.
void LEditInvoiceItemDlg::InitDialog() {
    // Caption, buttons, placeholders and commands.
    SetCaption(addedLine ? kCaptionAdd : kCaptionEdit);
    SetButtonImageIcon(kIdItemDlgSelectItem, kIconItemList);
    SetButtonImageIcon(kIdItemDlgEditItem, kIconEditItem);
    static const ToolListItem kTools[] = {{kIdItemDlgSelectItem, "品目一覧を表示する"},
                                          {kIdItemDlgEditItem, "品目を編集"}};
    AddTools(m_tools, kTools, 2, nullptr, 0);
    EditPromptSet(kIdItemDlgDescription, "[品名を入力]");
    char example[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), kPlaceholderPrice, example, "",
                                false);
    TextPromptSet(kIdItemDlgPrice, (std::string("例： ") + example).c_str());
    TextPromptSet(kIdItemDlgDiscount, "15%");
    // Description, price and tax share one command because a change in any of them can make the
    // line differ from its item. Typing in the code box has a command of its own, so that
    // ApplyItem can tell it from a pick in the list.
    HandleCBSelChange(kIdItemDlgCode, kIdItemDlgCode);
    HandleCBDropDown(kIdItemDlgCode, kIdItemDlgCode);
    HandleCBTextChange(kIdItemDlgCode, kCmItemDlgCodeTyped);
    HandleEditTextChange(kIdItemDlgDescription, kCmItemDlgTextChanged);
    HandleEditTextFocusLost(kIdItemDlgDescription, kCmItemDlgTextChanged);
    HandleEditTextChange(kIdItemDlgPrice, kCmItemDlgTextChanged);
    HandlePDLSelChange(kIdItemDlgTax, kCmItemDlgTextChanged);
    HandleEditTextChange(kIdItemDlgQuantity, kCmItemDlgQuantityChanged);
    HandleEditTextFocusLost(kIdItemDlgPrice, kCmItemDlgPriceLeft);
    HandleEditTextFocusLost(kIdItemDlgDiscount, kCmItemDlgDiscountLeft);
    HandleEditTextFocusSet(kIdItemDlgPrice, kCmItemDlgPriceEntered);

    // The tax choices.
    FillTaxList();

    // The line.
    char text[kLFixedBufferSize];
    LQVFormatFloatToText(m_profile.GetCurrencyProfile(), quantity, text);
    SetText(kIdItemDlgQuantity, text);
    CBSetText(kIdItemDlgCode, itemCode);
    SetText(kIdItemDlgDescription, description);
    // PriceDigits turns the -1 of a plain price into the currency's decimals: with a two-digit
    // currency, 1234 at -1 shows as 12.34, and 12345 at 3 as 12.345.
    FormatPrice(m_profile, unitValue, PriceDigits(m_profile, unitValueDigits), text);
    SetText(kIdItemDlgPrice, text);

    // Labels from the column titles of the invoice options.
    LRecord invoiceOptions;
    LOptionRecordOpen(m_profile, invoiceOptions, kLInvoiceOptionsRecord);
    const auto label = [&](int id, const char* field) {
        char title[kLFixedBufferSize];
        LOptionGetText(invoiceOptions, kLInvoiceOptionsRecord, field, title);
        SetStaticText(id, (std::string(title) + "：").c_str());
    };
    label(kIdItemDlgQuantityLabel, "QuantityColumnTitle");
    label(kIdItemDlgCodeLabel, "ItemcodeColumnTitle");
    label(kIdItemDlgDescriptionLabel, "DescriptionColumnTitle");
    label(kIdItemDlgTaxLabel, "SalesTaxNameColumnTitle");
    label(kIdItemDlgPriceLabel, "UnitPriceColumnTitle");

    // The discount.
    if (hideDiscount) {
        ShowControl(kIdItemDlgDiscount, false);
        ShowControl(kIdItemDlgDiscountLabel, false);
        discount = 0;
    } else {
        FormatPercent(discount, text);
        SetText(kIdItemDlgDiscount, text);
        label(kIdItemDlgDiscountLabel, "DiscountColumnTitle");
    }

    // The code list is filled once the window is up.
    TimerSet(kTimerItemDlgDelayedInit, 0);

    // The stock of the item.
    LItem item;
    SetTextItemsInStock(OpenItem(m_profile, itemCode, item) ? &item : nullptr);

    // Buttons.
    EnableControl(kIdItemDlgSaveToItem, false);
    SetButtonText(kCmOk, "保存");
    SetButtonText(kCmCancel, "戻る");
}

// Fills the tax list and selects the line's tax. The sort separates an entry's position from its
// tax number, so each entry carries its index as item data. With tax 1 named "B" and tax 2 named
// "A", the list reads default (0), none (1), A (3), B (2).
void LEditInvoiceItemDlg::FillTaxList() {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    const int taxCount = taxOptions.GetOptionInt("TaxSystem");
    PDLClear(kIdItemDlgTax);
    // Without taxes the list is a single disabled entry. CmOk does not read its data in that case
    // but returns kItemDlgTaxNone.
    if (taxCount < 1) {
        PDLAddString(kIdItemDlgTax, kLTaxNameNone);
        PDLSetItemData(kIdItemDlgTax, 0, 0);
        PDLSetCurSel(kIdItemDlgTax, 0);
        EnableControl(kIdItemDlgTax, false);
        return;
    }
    struct Tax {
        std::string name;
        int index;
    };
    std::vector<Tax> taxes;
    for (int t = 1; t <= taxCount; ++t) {
        char name[kLFixedBufferSize];
        taxOptions.GetTaxName(t, name);
        taxes.push_back({name, t + 1});
    }
    // The comparison ignores case, and the stable sort keeps names that are equal that way in the
    // order of the options.
    std::stable_sort(taxes.begin(), taxes.end(), [](const Tax& a, const Tax& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    // Inserted after the sort, so that the two fixed choices stay on top whatever the taxes are
    // called.
    taxes.insert(taxes.begin(),
                 {{kLTaxNameDefault, kItemDlgTaxDefault}, {kLTaxNameNone, kItemDlgTaxNone}});
    for (const Tax& tax : taxes) {
        const int entry = PDLAddString(kIdItemDlgTax, tax.name.c_str());
        PDLSetItemData(kIdItemDlgTax, entry, static_cast<uint64_t>(tax.index));
    }
    // A line may carry an index whose tax is gone: with two taxes left the indexes end at 3, so 4
    // matches no entry. CmOk falls back to the first entry when nothing is selected.
    PDLSetCurSel(kIdItemDlgTax, PDLFindItemData(kIdItemDlgTax, uint64_t(taxListIndex)));
}

void LEditInvoiceItemDlg::EnableControls() {
    char code[kLFixedBufferSize];
    GetText(kIdItemDlgCode, code);
    // The code is not looked up here, so the button is also enabled for a code that names no item
    // yet.
    EnableControl(kIdItemDlgEditItem, code[0] != 0);
}

void LEditInvoiceItemDlg::Command(int id, int detail) {
    switch (id) {
    case kIdItemDlgCode:
        // Until the first DelayedInit has filled the list, a selection event is not taken as the
        // user's choice. Applying the item then would replace the description, tax and price that
        // the line came with.
        if (m_comboReady)
            ApplyItem(false);
        return;
    case kCmItemDlgCodeTyped:
        ApplyItem(true);
        return;
    case kIdItemDlgSelectItem:
        CmSelectItem();
        return;
    case kIdItemDlgEditItem:
        CmEditItem();
        return;
    case kCmItemDlgTextChanged:
        // The comparison has to open the item in the store, so it is left to the timer instead of
        // running inside the change event.
        TimerSet(kTimerItemDlgTextChanged, kTextChangedDelayMs);
        return;
    case kCmItemDlgQuantityChanged: {
        char code[kLFixedBufferSize];
        LItem item;
        // The quantity counts against the stock, so the label's colour may change with it. When
        // the code names no item the labels stay as they are.
        if (OpenItem(m_profile, GetText(kIdItemDlgCode, code), item))
            SetTextItemsInStock(&item);
        return;
    }
    case kCmItemDlgPriceLeft:
        EvUnitValueKillFocus();
        return;
    case kCmItemDlgDiscountLeft:
        EvDiscountKillFocus();
        return;
    case kCmItemDlgPriceEntered:
        // Keeps the text as it is on entry, so that EvUnitValueKillFocus can tell whether the user
        // changed it.
        GetTextAndTrim(kIdItemDlgPrice, m_priceTextOnEntry);
        m_priceFocusPaired = true;
        return;
    default:
        LDialog::Command(id, detail);
    }
}

void LEditInvoiceItemDlg::EvTimer(int id) {
    if (id == kTimerItemDlgDelayedInit)
        DelayedInit();
    else if (id == kTimerItemDlgTextChanged)
        EvTextChanged();
}

// Both timer handlers read and write controls, so the timers are stopped together with the window.
void LEditInvoiceItemDlg::DestroyDialog() {
    TimerReset(kTimerItemDlgDelayedInit);
    TimerReset(kTimerItemDlgTextChanged);
}

// Rebuilds the code list from the stored items while keeping the text of the code box, which is
// read before the list is cleared and put back after. CmSelectItem and CmEditItem schedule it
// again, since their windows may have added or renamed items.
void LEditInvoiceItemDlg::DelayedInit() {
    char code[kLFixedBufferSize];
    GetText(kIdItemDlgCode, code);
    std::vector<std::string> codes;
    LFileStoreListBase items(m_profile.GetDataStore(), kLListItems, kLListKeyField);
    LForEachRecord<LRecord>(items, [&](LRecord& item) {
        codes.emplace_back(item.GetPrimaryKey());
        return true;
    });
    // Sorts by bytes, so "B" comes before "a".
    std::sort(codes.begin(), codes.end());
    CBClear(kIdItemDlgCode);
    CBAddStrings(kIdItemDlgCode, codes);
    CBSetText(kIdItemDlgCode, code);
    if (codes.empty())
        BubbleTipShow(bubbleTip, kIdItemDlgCode, kNoItemsBubble, kBubbleInformation);
    m_comboReady = true;
}

// Replaces description, tax and price together, including what the user typed into them, when the
// code names an item. Picks, typing, a closed item sheet and an OK without a description all come
// through here.
void LEditInvoiceItemDlg::ApplyItem(bool typed) {
    // Nothing to look up without a code.
    char code[kLFixedBufferSize];
    GetText(kIdItemDlgCode, code);
    if (!code[0])
        return;
    EnableControl(kIdItemDlgEditItem, true);
    // A picked code starts afresh; a typed code past a match empties the fields
    // once and then leaves what was typed alone.
    if (!typed)
        typedMatch = false;
    LItem item;
    const bool found = OpenItem(m_profile, code, item);
    // An unknown code that was picked returns here, as typedMatch was just cleared. While typing:
    // "AB1", an item, fills the fields and sets typedMatch; "AB12", no item, gets past this test
    // once, empties the fields and clears the flag; "AB123" returns here and leaves them alone.
    if (!found && !typedMatch)
        return;
    typedMatch = typed && found;
    // Description.
    LStringLongTemplate<char> itemDescription;
    if (found)
        item.GetString("Description", "", itemDescription);
    SetText(kIdItemDlgDescription, found ? itemDescription.c_str() : "");
    // Tax.
    char taxName[kLFixedBufferSize] = "";
    if (found)
        LInvoiceItemGetTaxName(m_profile, code, taxName);
    // An item without a tax name gets the default entry. When the list lacks the name, as it may
    // in a business without taxes, the selection stays as it was.
    const int entry = PDLFindString(kIdItemDlgTax, taxName[0] ? taxName : kLTaxNameDefault);
    if (entry >= 0)
        PDLSetCurSel(kIdItemDlgTax, entry);
    // Price.
    char price[kLFixedBufferSize] = "";
    long long value = 0;
    unsigned long digits = 0;
    if (found)
        ItemPrice(m_profile, item, value, digits);
    // A price of 0 leaves the field empty, so that its placeholder shows instead of a zero amount.
    if (value != 0)
        FormatPrice(m_profile, value, digits, price);
    SetText(kIdItemDlgPrice, price);
    // The save-to-item box and the stock.
    SetCheck(kIdItemDlgSaveToItem, false);
    // The fields now hold the item's own data, so there is nothing to save until EvTextChanged
    // finds a difference.
    EnableControl(kIdItemDlgSaveToItem, false);
    SetTextItemsInStock(found ? &item : nullptr);
}

void LEditInvoiceItemDlg::SetTextItemsInStock(const LItem* item) {
    const bool managed = item && item->GetBool("ManageInventory", false);
    if (!managed) {
        // The texts are reset as well as hidden, so that no number of the previous item stays in
        // them.
        SetStaticText(kIdItemDlgStock, "在庫品目：");
        SetStaticText(kIdItemDlgReorderPoint, "発注点：");
        ShowControl(kIdItemDlgStock, false);
        ShowControl(kIdItemDlgReorderPoint, false);
        return;
    }
    const LLocaleNumberProfile& numbers = m_profile.GetCurrencyProfile();
    const double inStock = item->GetFloat("Quantity", 0);
    const double reorderPoint = item->GetFloat("WarnQuantity", 0);
    char number[kLFixedBufferSize], typed[kLFixedBufferSize];
    LQVFormatFloatToText(numbers, inStock, number);
    SetStaticText(kIdItemDlgStock, (std::string("在庫品目：") + number).c_str());
    LQVFormatFloatToText(numbers, reorderPoint, number);
    SetStaticText(kIdItemDlgReorderPoint, (std::string("発注点：") + number).c_str());
    const double ordered = LLocaleFormatTextToFloat(numbers, GetText(kIdItemDlgQuantity, typed));
    // Compares with what is left after this line. With 10 in stock and a reorder point of 7, a
    // quantity of 4 leaves 6 and turns the label red, while 3 leaves exactly 7 and does not.
    SetStaticTextColor(kIdItemDlgStock, reorderPoint > inStock - ordered
                                            ? kLowStockColour
                                            : LGuiColor::GetSysWindowFrameTextColor());
    ShowControl(kIdItemDlgStock, true);
    ShowControl(kIdItemDlgReorderPoint, true);
}

// Decides only whether the save box can be used. Nothing is written here: CmOk does that when the
// box is ticked.
void LEditInvoiceItemDlg::EvTextChanged() {
    char code[kLFixedBufferSize];
    LItem item;
    if (!OpenItem(m_profile, GetText(kIdItemDlgCode, code), item)) {
        EnableControl(kIdItemDlgSaveToItem, false);
        return;
    }
    LStringLongTemplate<char> typedDescription, itemDescription;
    GetText(kIdItemDlgDescription, typedDescription);
    item.GetString("Description", "", itemDescription);
    char price[kLFixedBufferSize];
    unsigned long typedDigits = 0, itemDigits = 0;
    const long long typedValue = LFormatPriceTextToCurrencyExtraDigits(
        m_profile.GetCurrencyProfile(), GetText(kIdItemDlgPrice, price), typedDigits);
    long long itemValue = 0;
    ItemPrice(m_profile, item, itemValue, itemDigits);
    const int entry = PDLGetCurSel(kIdItemDlgTax);
    // Without a selection the tax becomes -1, which no list index uses, so it counts as a
    // difference from the item.
    const int tax = entry >= 0 ? int(PDLGetItemData(kIdItemDlgTax, entry)) : -1;
    // Prices are compared together with their decimals, because the same price can be held in two
    // ways: 1250 with 2 decimals and 12500 with 3 are both 12.50.
    const bool changed = strcmp(typedDescription.c_str(), itemDescription.c_str()) != 0 ||
                         !LQVDecimalSame(LQVDecimal(typedValue, int(typedDigits)),
                                         LQVDecimal(itemValue, int(itemDigits))) ||
                         tax != item.GetInt("TaxRate", 0);
    EnableControl(kIdItemDlgSaveToItem, changed);
}

// Puts a changed price into the currency's format. m_priceFocusPaired ties a leave to the entry
// before it: the reformatting clears it, so a second leave event without a new entry does not
// format again but only sets the flag.
void LEditInvoiceItemDlg::EvUnitValueKillFocus() {
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdItemDlgPrice, text);
    // An unchanged text is not sent through the currency format, so a price such as 12.345 keeps
    // its extra decimals when the user only passes through the field.
    if (strcmp(text, m_priceTextOnEntry) != 0 && m_priceFocusPaired) {
        // A text that is no amount stays as typed, for OK to refuse.
        if (!text[0] || LQVValidateCurrency(m_profile, text)) {
            char money[kLFixedBufferSize];
            LLocaleFormatCurrencyToText(
                m_profile.GetCurrencyProfile(),
                LLocaleFormatTextToCurrency(m_profile.GetCurrencyProfile(), text), money, "",
                false);
            SetText(kIdItemDlgPrice, money);
        }
        m_priceFocusPaired = false;
    } else {
        m_priceFocusPaired = true;
    }
    TimerSet(kTimerItemDlgTextChanged, kTextChangedDelayMs);
}

// Only rewrites the number, so 15 becomes 15.00%. A value out of range stays visible here and is
// refused by CmOk.
void LEditInvoiceItemDlg::EvDiscountKillFocus() {
    char text[kLFixedBufferSize];
    GetText(kIdItemDlgDiscount, text);
    FormatPercent(LLocaleFormatTextToFloat(m_profile.GetCurrencyProfile(), text), text);
    SetText(kIdItemDlgDiscount, text);
}

void LEditInvoiceItemDlg::CmSelectItem() {
    const std::string code = LSelectItem(hWindow, m_profile);
    if (code.empty())
        return;
    // This only schedules the refill. DelayedInit reads the code box when the timer fires, so it
    // finds the code set in the next statement.
    TimerSet(kTimerItemDlgDelayedInit, 0);
    CBSetText(kIdItemDlgCode, code.c_str());
    ApplyItem(false);
}

void LEditInvoiceItemDlg::CmEditItem() {
    char code[kLFixedBufferSize];
    if (!GetTextAndTrim(kIdItemDlgCode, code)[0] ||
        !LOpenItemDialog(hWindow, m_profile, code, false))
        return;
    // The sheet may have renamed the item: the list and the line follow its code.
    TimerSet(kTimerItemDlgDelayedInit, 0);
    CBSetText(kIdItemDlgCode, code);
    // When the code names an item, its data from the sheet replaces any edits made to description,
    // tax and price in this dialog before.
    ApplyItem(false);
}

void LEditInvoiceItemDlg::CmHelp() {
    LOpenHelpPage(hWindow, "selectinvoiceitem");
}

// Checks the fields one after another; the first that fails shows a bubble at its control and
// returns false. The result members are set only after the last check, so a refused OK leaves them
// as they were.
bool LEditInvoiceItemDlg::CmOk() {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    // Quantity.
    char text[kLFixedBufferSize];
    GetText(kIdItemDlgQuantity, text);
    if (!LQVPositiveNumFilter(m_profile, text)) {
        BubbleTipShow(bubbleTip, kIdItemDlgQuantity, kQuantityRefused, kBubbleError);
        return false;
    }
    const double typedQuantity = LLocaleFormatTextToFloat(formats, text);
    // Code.
    char code[kLFixedBufferSize];
    GetText(kIdItemDlgCode, code);
    // A code new to the items must also name a record file: recording makes the item.
    if (!code[0] || strlen(code) > size_t(kMaxItemCodeBytes) ||
        !LItemCodeFitsRecord(m_profile, code)) {
        BubbleTipShow(bubbleTip, kIdItemDlgCode, code[0] ? kCodeTooLong : kCodeMissing,
                      kBubbleError);
        return false;
    }
    // Description, from the item when none is typed.
    LStringLongTemplate<char> typedDescription;
    GetText(kIdItemDlgDescription, typedDescription);
    if (!typedDescription.c_str()[0]) {
        // This also replaces the tax and the price with the item's, so it must stay ahead of the
        // steps that read those two. A code without an item changes nothing, and the next check
        // refuses the empty description.
        ApplyItem(false);
        GetText(kIdItemDlgDescription, typedDescription);
    }
    if (!typedDescription.c_str()[0]) {
        BubbleTipShow(bubbleTip, kIdItemDlgDescription, kDescriptionMissing, kBubbleError);
        return false;
    }
    // Discount.
    GetText(kIdItemDlgDiscount, text);
    // InitDialog never fills a hidden discount field, so its text is not used.
    const double typedDiscount = hideDiscount ? 0 : LLocaleFormatTextToFloat(formats, text);
    if (typedDiscount > kMaxDiscountPercent || typedDiscount < 0) {
        BubbleTipShow(bubbleTip, kIdItemDlgDiscount, kDiscountRefused, kBubbleError);
        return false;
    }
    // Tax.
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    const bool hasTaxes = taxOptions.GetOptionInt("TaxSystem") >= 1;
    // Reading the item data below needs a selected entry; entry 0 is the document's default tax.
    if (hasTaxes && PDLGetCurSel(kIdItemDlgTax) < 0)
        PDLSetCurSel(kIdItemDlgTax, 0);
    const int typedTax = hasTaxes ? int(PDLGetItemData(kIdItemDlgTax, PDLGetCurSel(kIdItemDlgTax)))
                                  : kItemDlgTaxNone;
    // Price: an amount the business can read, within the limit (the reader stops at
    // the limit, so reaching it means the typed price was at least that large).
    char price[kLFixedBufferSize];
    GetText(kIdItemDlgPrice, price);
    char trimmed[kLFixedBufferSize];
    GetTextAndTrim(kIdItemDlgPrice, trimmed);
    // An empty price skips this check, so a line may be entered without one.
    if (trimmed[0] && !LQVValidateCurrency(m_profile, trimmed)) {
        BubbleTipShow(bubbleTip, kIdItemDlgPrice, kPriceNotValid, kBubbleError);
        return false;
    }
    // The limit is tested in minor units because typedValue grows with the typed decimals: in a
    // two-digit currency 12.34 gives 1234, but 12.345 gives 12345.
    const long long minorUnits = LLocaleFormatTextToCurrency(formats, price);
    if (minorUnits >= kLMaxTypedAmount || minorUnits <= -kLMaxTypedAmount) {
        char message[kLFixedBufferSize];
        snprintf(message, sizeof message, kPriceTooLarge, kLMaxTypedAmount);
        BubbleTipShow(bubbleTip, kIdItemDlgPrice, message, kBubbleError);
        return false;
    }
    unsigned long priceDigits = 0;
    const long long typedValue = LFormatPriceTextToCurrencyExtraDigits(formats, price, priceDigits);
    // The item: its price written with the decimals it was typed with.
    LItem item;
    const bool found = OpenItem(m_profile, code, item);
    // The box decides for an item that exists and createItems for one that does not, so a tick
    // never creates an item and createItems never overwrites one.
    if (found ? GetCheck(kIdItemDlgSaveToItem) : createItems) {
        if (!found) {
            LFileStoreListBase items(m_profile.GetDataStore(), kLListItems, kLListKeyField);
            items.CreateNewRecord(item, code);
        }
        item.SetString("Description", typedDescription.c_str());
        item.SetInt("TaxRate", typedTax);
        // Value and ValueDigits must be written together: ItemPrice scales the one by the other.
        item.SetInt64("Value", typedValue);
        item.SetInt("ValueDigits", int(priceDigits));
        item.Flush();
    }
    quantity = typedQuantity;
    CopyCut(itemCode, code);
    description = typedDescription.c_str();
    discount = typedDiscount;
    taxListIndex = typedTax;
    CopyCut(unitPriceText, price);
    unitValue = typedValue;
    unitValueDigits = int(priceDigits);
    return true;
}
