/*
 * Turns what is typed on the item sheet into checked values and writes them to the item's record.
 * For each tab a read function parses and checks the texts without touching the record, and a save
 * function takes its result. The save functions do not check prices or levels again, so a caller
 * must save only what passed the read. A price travels as a whole number with a count of decimals,
 * a stock level as an optional number. The format functions go the other way, to the texts the
 * fields show.
 */
#include "app/data/LItemSheetRules.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LItem.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr const char* kPriceSuffix = " ";

LItemSheetCheck Refuse(LItemSheetField field, std::string message) {
    return {field, std::move(message)};
}

// Null is read as an empty text. The front is cut first, so a text of blanks alone is already
// empty when the end is looked at, and the loop tests for that before it calls back().
std::string TrimmedBy(const char* text, bool (*blank)(char)) {
    std::string out(text ? text : "");
    const auto first = std::find_if_not(out.begin(), out.end(), blank);
    out.erase(out.begin(), first);
    while (!out.empty() && blank(out.back()))
        out.pop_back();
    return out;
}

bool IsSpace(char c) {
    return c == ' ';
}

// Blanks and control characters, DEL included.
bool IsBlankOrControl(char c) {
    return LIsBlankByte(c) || c == 0x7F;
}

unsigned long CurrencyDigits(const LProfile& profile) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    return static_cast<unsigned long>(std::max(profile.GetCurrencyProfile().iCurrencyDigits, 0));
}

// A typed price that the tab takes: an amount as the business writes it, full-width
// digits read as digits.
bool IsTypedPrice(const LProfile& profile, const std::string& folded) {
    return LQVValidateCurrency(profile, folded.c_str()) &&
           LLocaleFormatCurrencyIsValid(profile.GetCurrencyProfile(), folded.c_str());
}

void FormatPrice(const LProfile& profile, long long value, unsigned long digits, char* out) {
    LFormatPriceCurrencyToTextExtraDigits(profile.GetCurrencyProfile(), value, out, kPriceSuffix,
                                          digits, false, true, true);
}

// A stock level typed into the inventory tab: none for an empty text, else the number;
// false for anything but digits around one decimal separator.
bool ReadLevel(const LProfile& profile, const char* text, std::optional<double>& level) {
    // Cleared first, so that an empty text succeeds without a level and a refused one leaves no
    // earlier number behind.
    level.reset();
    if (!text || !*text)
        return true;
    // The filter takes a writable buffer, so it works on a copy, terminator included, and the
    // caller's text stays as typed.
    std::vector<char> kept(text, text + strlen(text) + 1);
    if (!LQVPositiveNumFilter(profile, kept.data()))
        return false;
    // What is kept is digits and one separator, "." or the business's own: its bytes
    // become one ".".
    std::string number;
    bool separated = false;
    // The first byte that is not a digit becomes the "." and later ones are dropped. "12", a
    // separator of three bytes and "5" thus give "12.5", not "12...5".
    for (const char* p = kept.data(); *p; ++p) {
        if (LIsDigitByte(*p))
            number += *p;
        else if (!separated)
            number += '.';
        separated = separated || !LIsDigitByte(*p);
    }
    // A text with no digits left counts as 0, unlike an empty field, which gives no level at all.
    if (number.empty() || number == ".") {
        level = 0;
        return true;
    }
    double value = 0;
    // from_chars expects "." whatever the locale, which is why the separator was rewritten. The
    // number must use the whole text, or the level is refused.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    level = value;
    return true;
}

// An empty level deletes the field instead of storing 0, so that LItemFormatStock shows it empty
// again.
void WriteLevel(LRecord& item, const char* field, const std::optional<double>& level) {
    if (level)
        item.SetFloat(field, *level);
    else
        item.DeleteField(field);
}

} // namespace

bool LItemCodeFitsRecord(const LProfile& profile, const char* code) {
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    std::string path;
    // The path itself is dropped; only whether one can be made for the code counts.
    return items.MakeRecordPath(path, code);
}

// The first failed check ends the reading. The result is filled field by field, so after a refusal
// it holds only some of the new values and must not be saved.
LItemSheetCheck LItemReadEntry(const LProfile& profile, const char* code, const char* description,
                               const char* price, int taxRate, LItemEntry& out) {
    // The code.
    out.code = TrimmedBy(code, IsSpace);
    if (out.code.empty())
        return Refuse(LItemSheetField::kCode, kLItemCodeMissing);
    // Bytes are counted, not characters: 34 characters of three bytes make 102 and are refused.
    if (out.code.size() > kLItemCodeMaxBytes)
        return Refuse(LItemSheetField::kCode, kLItemCodeTooLong);
    // The description.
    out.description = TrimmedBy(description, IsBlankOrControl);
    if (out.description.empty())
        return Refuse(LItemSheetField::kDescription, kLItemDescriptionMissing);
    // The price with its own decimals; the reader stops at the limit, so a price that
    // reaches it was cut and is refused.
    const std::string folded = LInvItemLines::FoldFullWidthNumber(price ? price : "");
    if (!IsTypedPrice(profile, folded))
        return Refuse(LItemSheetField::kPrice, kLItemPriceInvalid);
    out.value = LFormatPriceTextToCurrencyExtraDigits(profile.GetCurrencyProfile(), folded.c_str(),
                                                      out.valueDigits);
    // The limit applies to the number without its decimal point. A price typed with two decimals
    // reaches it at 100000000000.00, one typed without decimals at 10000000000000.
    if (out.value >= kLItemPriceLimit || out.value <= -kLItemPriceLimit) {
        char message[kLFixedBufferSize];
        tplsnprintf(message, sizeof message, kLItemPriceOutOfRange, -kLItemPriceLimit,
                    kLItemPriceLimit);
        return Refuse(LItemSheetField::kPrice, message);
    }
    out.taxRate = taxRate;
    return {};
}

// A rename opens the old record, gives it the new key and sets the fields, and one Flush stores it
// all. The code is tested before anything is changed on the item.
LItemSheetCheck LItemSaveEntry(const LProfile& profile, char* currentCode,
                               const LItemEntry& entry) {
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    const char* code = entry.code.c_str();
    // A code whose file name does not fit could never be saved.
    if (!LItemCodeFitsRecord(profile, code))
        return Refuse(LItemSheetField::kCode, kLItemCodeTooLong);

    // An existing item keeps its record, moved to a new code; codes that differ only
    // in letter case name two records here, so every other code is tested.
    LItem item;
    // An empty current code, or one whose record cannot be opened, makes this a new item.
    const bool existing = currentCode[0] && items.Open(item, currentCode);
    const bool newKey = !existing || strcmp(currentCode, code) != 0;
    if (newKey && items.TestRecordExists(code)) {
        item.ClearUnsavedChanges();
        return Refuse(LItemSheetField::kCode, kLItemCodeTaken);
    }
    // A new item never merges into a record made meanwhile.
    if (!existing)
        items.CreateNewRecordExclusive(item, code);
    else if (newKey)
        item.SetPrimaryKey(code);

    // The fields.
    item.SetString("Description", entry.description.c_str());
    // The value means nothing without its decimals: 1250 is 12.50 with 2 and 1250 with 0. Both
    // fields must be written together.
    item.SetInt64("Value", entry.value);
    item.SetInt("ValueDigits", static_cast<int>(entry.valueDigits));
    item.SetInt("TaxRate", entry.taxRate);
    // Another save can take the code between the first test and this write. The second test only
    // chooses the message; the save has failed either way.
    if (!item.Flush()) {
        // The store never lets a new code replace another record.
        const bool taken = newKey && items.TestRecordExists(code);
        item.ClearUnsavedChanges();
        return Refuse(LItemSheetField::kCode, taken ? kLItemCodeTaken : kLItemSaveFailed);
    }
    // Updated only after the write, so a refused save leaves the caller with the code it came
    // with.
    utf8strlcpy(currentCode, code, kLFixedBufferSize);
    return {};
}

void LItemReformatPrice(const LProfile& profile, const char* text, char* out) {
    const std::string folded = LInvItemLines::FoldFullWidthNumber(TrimmedBy(text, IsSpace).c_str());
    // A text that is not a price comes back as typed, neither trimmed nor converted, and cut if it
    // exceeds the buffer. No error is reported here; LItemReadEntry refuses such a text.
    if (!IsTypedPrice(profile, folded)) {
        LCharsetsCopyCut(out, kLFixedBufferSize, text ? text : "", text ? strlen(text) : 0);
        return;
    }
    // The reader puts the number of typed decimals here, and formatting with the same count keeps
    // them in the text shown back.
    unsigned long digits = 0;
    const long long value =
        LFormatPriceTextToCurrencyExtraDigits(profile.GetCurrencyProfile(), folded.c_str(), digits);
    FormatPrice(profile, value, digits, out);
}

void LItemFormatPrice(const LProfile& profile, const LRecord& item, char* out) {
    LItemFormatPriceOf(profile, item.GetInt64("Value", 0), item.GetInt("ValueDigits", -1), out);
}

void LItemFormatPriceOf(const LProfile& profile, long long value, int valueDigits, char* out) {
    // 0 is a valid count of decimals, so only a negative one falls back to the currency's.
    const unsigned long digits =
        valueDigits >= 0 ? static_cast<unsigned long>(valueDigits) : CurrencyDigits(profile);
    FormatPrice(profile, value, digits, out);
}

// The levels are checked before unmanaged stock is set to 0, so a text that is no number is
// refused even without management. With an empty ideal quantity, a reorder point of 5 is compared
// with 0 and refused.
LItemSheetCheck LItemReadStock(const LProfile& profile, bool manage, const char* quantity,
                               const char* idealQuantity, const char* warnQuantity,
                               LItemStock& out) {
    // Each level is a positive number or nothing.
    struct Level {
        const char* text;
        std::optional<double>& level;
        LItemSheetField field;
    };
    std::optional<double> quantityLevel, idealLevel, warnLevel;
    // The table holds references to the three locals, so setting a level through an entry sets the
    // local, although the entries are const. Its order is also the order in which bad texts are
    // refused.
    const Level levels[] = {{quantity, quantityLevel, LItemSheetField::kQuantity},
                            {idealQuantity, idealLevel, LItemSheetField::kIdealQuantity},
                            {warnQuantity, warnLevel, LItemSheetField::kWarnQuantity}};
    for (const Level& level : levels)
        if (!ReadLevel(profile, level.text, level.level))
            return Refuse(level.field, kLItemStockNotPositive);
    // The reorder point.
    if (warnLevel && *warnLevel > 0 && *warnLevel > idealLevel.value_or(0))
        return Refuse(LItemSheetField::kWarnQuantity, kLItemReorderAboveIdeal);
    // Unmanaged stock counts as none.
    if (!manage)
        for (const Level& level : levels)
            if (level.level)
                level.level = 0;
    // Reached only when every check has passed, so a refusal leaves the caller's result as it was.
    // keepQuantity is not set here and stays as the caller has it.
    out.manage = manage;
    out.quantity = quantityLevel;
    out.idealQuantity = idealLevel;
    out.warnQuantity = warnLevel;
    return {};
}

bool LItemSaveStock(const LProfile& profile, const char* code, const LItemStock& stock) {
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    LItem item;
    if (!code[0] || !items.Open(item, code))
        return false;
    // A kept quantity is neither written nor removed, even if the tab's text gave a number. The
    // other two levels and the management flag are still written.
    if (!stock.keepQuantity)
        WriteLevel(item, "Quantity", stock.quantity);
    WriteLevel(item, "IdealQuantity", stock.idealQuantity);
    WriteLevel(item, "WarnQuantity", stock.warnQuantity);
    item.SetString("ManageInventory", stock.manage ? "1" : "0");
    if (item.Flush())
        return true;
    item.ClearUnsavedChanges();
    return false;
}

bool LItemStockLeftAsShown(bool shownManaged, const char* shown, bool manage, const char* typed) {
    // The texts are compared, not the numbers: "1,000" retyped as "1000" counts as changed, and
    // the typed quantity is then written. Null equals an empty text.
    return shownManaged && manage && strcmp(shown ? shown : "", typed ? typed : "") == 0;
}

void LItemFormatStock(const LProfile& profile, const LRecord& item, const char* field, char* out) {
    out[0] = 0;
    // The field's existence is tested so that a stored 0 is shown while an absent level stays
    // empty.
    if (item.GetBool("ManageInventory", false) && item.TestFieldExists(field))
        LQVFormatFloatToTextWithThousandsSeparator(profile.GetCurrencyProfile(),
                                                   item.GetFloat(field), out);
}
