#pragma once
// What the item sheet checks and writes, apart from its window: the item tab's code,
// description and price with its own decimals (and the rename of an item to a new code),
// and the inventory tab's stock levels. A refusal names the field it concerns and the
// message to show there; nothing of that tab is written then.

#include <cstddef>
#include <optional>
#include <string>

class LProfile;
class LRecord;

// Longest item code, in bytes.
inline constexpr size_t kLItemCodeMaxBytes = 100;
// Largest magnitude of a price, in units of its own decimals.
inline constexpr long long kLItemPriceLimit = 10000000000000LL;

inline constexpr const char* kLItemCodeMissing =
    "品目コードを入力してください。品目コードは品目ごとに異なるもの（通常短い英数字）を設定する"
    "必要があります。";
inline constexpr const char* kLItemCodeTooLong = "もう少し短い品目コードを入力してください。";
inline constexpr const char* kLItemCodeTaken = "同じ品目コードの品目が既に存在します。";
inline constexpr const char* kLItemDescriptionMissing = "品名を入力してください。";
inline constexpr const char* kLItemPriceInvalid =
    "金額を正しく入力してください。無料の商品の場合は0を入力します。";
inline constexpr const char* kLItemPriceOutOfRange =
    "品目価格は%lld以上または%lld以下でなければなりません。";
inline constexpr const char* kLItemStockNotPositive = "正数を入力してください。";
inline constexpr const char* kLItemReorderAboveIdeal = "最適数量以下でなければなりません。";
// A save that the record store refused (the folder cannot be written, a lock timed out).
inline constexpr const char* kLItemSaveFailed = "品目を保存できませんでした。";

enum class LItemSheetField {
    kNone,
    kCode,
    kDescription,
    kPrice,
    kQuantity,
    kIdealQuantity,
    kWarnQuantity,
};

struct LItemSheetCheck {
    LItemSheetField field = LItemSheetField::kNone;
    std::string message;

    bool Passed() const { return field == LItemSheetField::kNone; }
};

// The item tab as read.
struct LItemEntry {
    std::string code;
    std::string description;
    // Units of 10^-valueDigits.
    long long value = 0;
    unsigned long valueDigits = 0;
    // The item-tax index.
    int taxRate = 0;
};

// Whether an item of that code can be stored: its record's file name must fit. About 25
// Japanese characters are already too many. Every place that makes a new item refuses such
// a code with kLItemCodeTooLong.
bool LItemCodeFitsRecord(const LProfile& profile, const char* code);

// Reads the item tab's texts in the order the tab checks them: the code (spaces trimmed),
// the description (blanks and control characters trimmed) and the price (full-width
// digits read as digits, kept with its own decimals).
LItemSheetCheck LItemReadEntry(const LProfile& profile, const char* code, const char* description,
                               const char* price, int taxRate, LItemEntry& out);

// Writes the entry onto the item of currentCode (260 bytes) when it exists, moving it to
// the entry's code when that differs, else as a new item; currentCode then holds the
// entry's code. A code that another record holds, byte for byte, is refused.
LItemSheetCheck LItemSaveEntry(const LProfile& profile, char* currentCode, const LItemEntry& entry);

// A typed price shown back with its own decimals and a trailing blank, into
// kLFixedBufferSize bytes.
void LItemReformatPrice(const LProfile& profile, const char* text, char* out);
// The item's price with its "ValueDigits" decimals (the currency's when absent or
// negative) and a trailing blank, into kLFixedBufferSize bytes.
void LItemFormatPrice(const LProfile& profile, const LRecord& item, char* out);
// The same of an item's "Value" and "ValueDigits" (-1 when absent).
void LItemFormatPriceOf(const LProfile& profile, long long value, int valueDigits, char* out);

// The inventory tab as read: a level is empty when its field was.
struct LItemStock {
    bool manage = false;
    std::optional<double> quantity;
    std::optional<double> idealQuantity;
    std::optional<double> warnQuantity;
    // The stock on hand is left as stored (see LItemStockLeftAsShown).
    bool keepQuantity = false;
};

// Whether the stock on hand is left as stored: the tab showed it managed and it is
// still managed and unchanged, so that a recording that moved the stock while the tab
// was open keeps its move. shown and typed are the field's texts then and now.
bool LItemStockLeftAsShown(bool shownManaged, const char* shown, bool manage, const char* typed);

// Reads the inventory tab: each number is digits and one decimal separator (grouping
// dropped), and a positive reorder point may not exceed the ideal quantity (empty: 0).
// Without management the three levels are taken as 0, an empty one staying empty.
LItemSheetCheck LItemReadStock(const LProfile& profile, bool manage, const char* quantity,
                               const char* idealQuantity, const char* warnQuantity,
                               LItemStock& out);

// Writes the stock levels of the item of that code: a level with a number is written, an
// empty one removed, the stock on hand not at all when it is kept. False when the item does not
// exist or cannot be saved.
bool LItemSaveStock(const LProfile& profile, const char* code, const LItemStock& stock);

// A stock level of the item as the inventory tab shows it (grouped), or "" when the field
// is absent or the item's stock is not managed; kLFixedBufferSize bytes.
void LItemFormatStock(const LProfile& profile, const LRecord& item, const char* field, char* out);
