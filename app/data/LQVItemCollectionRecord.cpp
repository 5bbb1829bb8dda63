/*
 * Maps the lines, taxes, discount line and draft state of a sales document onto the named fields
 * of its record. The class adds no data members, so the fields themselves are the whole state. A
 * line getter builds the numbered field name from a line counted from 0 and reads it with a
 * default for an absent field. The double and exact decimal readings of tax rates share one
 * parser, and rates are written by one formatter in the form that parser expects. The subtotal is
 * not summed from lines but worked back from the stored total.
 */
#include "app/data/LQVItemCollectionRecord.h"

#include "app/data/LMoneyArithmetic.h"
#include "app/data/LRecordFieldNumbers.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kRatePartSeparator = '/';
constexpr int kCompoundMark = 1;
constexpr const char* kDraftKeyPrefix = "DFT";
constexpr const char* kAbsentDefaultTaxRate = "0.00/0.00/0";
// Tax amounts stored when a document has no "TaxAmountCount".
constexpr int kDefaultTaxAmountCount = 3;
constexpr const char* kItemFieldPrefix = "Item";
constexpr const char* kTaxAmountPrefix = "TaxAmount";

// The text from start to the next separator or the end, cut to 259 bytes; answers where
// the next part starts, or null when no separator followed.
const char* CopyRatePart(const char* start, char* out) {
    const char* end = strchr(start, kRatePartSeparator);
    // Without a separator the rest of the text is the part, so a text that ends early still yields
    // its last number.
    size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
    LCharsetsCopyCut(out, kLFixedBufferSize, start, length);
    return end ? end + 1 : nullptr;
}

int ReadFormerIndex(const char* text) {
    // strtol reports overflow through errno and does not clear it on success, so an older ERANGE
    // would otherwise be taken for this call's.
    errno = 0;
    long value = strtol(text, nullptr, 10);
    // The int limits are tested as well because long may be wider than int. An oversized index is
    // pinned to the nearer limit: "99999999999" gives INT_MAX. A text without digits gives 0.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}

// LQVGetTaxRate with the rates read by read (text) into Number.
template <class Number, class Read>
int ReadTaxRate(const char* text, Number& rate, Number& rate2, bool& compound, Read read) {
    if (!text[0]) {
        rate = Number();
        rate2 = Number();
        compound = false;
        return -1;
    }
    // This must come before any output is written: for a former index the caller's three rate
    // variables keep the values they had.
    if (!strchr(text, kRatePartSeparator))
        return ReadFormerIndex(text);
    char part[kLFixedBufferSize];
    // A separator is known to exist here, so next is not null and can start the second part. After
    // the second part it may be null, when the text has only one separator.
    const char* next = CopyRatePart(text, part);
    rate = read(part);
    next = CopyRatePart(next, part);
    rate2 = read(part);
    // "5/9.975/1" gives 5, 9.975 and true. "8/0" has no third part and so is not compound, and a
    // third part of 0 or 2 is not either.
    compound = next && strtol(next, nullptr, 10) == kCompoundMark;
    return -1;
}

} // namespace

// ttofl reads the parts as doubles; the overload for LQVDecimal differs in nothing but the reader
// it hands over.
int LQVGetTaxRate(const char* text, double& rate, double& rate2, bool& compound) {
    return ReadTaxRate(text, rate, rate2, compound, ttofl);
}

int LQVGetTaxRate(const char* text, LQVDecimal& rate, LQVDecimal& rate2, bool& compound) {
    return ReadTaxRate(text, rate, rate2, compound, LQVDecimalFromText);
}

// Both separators are written even when the second rate is 0, so the text can never be mistaken
// for a former index when read back. A rate of 8 alone becomes "8.000000/0.000000/0".
void LQVFormatTaxRate(char* out, double rate, double rate2, bool compound) {
    char first[kLFixedBufferSize], second[kLFixedBufferSize];
    ftotl(first, rate);
    ftotl(second, rate2);
    tplsnprintf(out, kLFixedBufferSize, "%s/%s/%d", first, second, compound ? kCompoundMark : 0);
}

LQVItemField::LQVItemField(int line, const char* stem) {
    // Adding 1LL makes the sum a long long, so even a line of INT_MAX cannot overflow.
    LNumberedFieldName(m_szName, sizeof m_szName, "Item", line + 1LL, stem);
}

int LQVItemCollectionRecord::GetItemCount() const {
    // Lines past the last one the record holds fields of are not walked.
    int stored = GetInt("ItemCount", 0);
    if (stored <= 0)
        return 0;
    // The stored count is only an upper limit: an "ItemCount" of 500 in a record whose highest
    // line field is "Item3Code" gives 3, which keeps loops over the lines short.
    return std::min(stored, LHighestNumberedField(*this, kItemFieldPrefix, false));
}

void LQVItemCollectionRecord::GetItemCode(int i, char* out) const {
    GetString(LQVItemField(i, "Code"), "", out);
}

double LQVItemCollectionRecord::GetItemQty(int i) const {
    return GetFloat(LQVItemField(i, "Qty"), 0);
}

LQVDecimal LQVItemCollectionRecord::GetItemQtyExact(int i) const {
    char text[kLFixedBufferSize];
    // The text is parsed directly rather than through GetItemQty, since a double cannot hold a
    // quantity such as 0.1 exactly and amounts would carry the error.
    GetString(LQVItemField(i, "Qty"), "", text);
    return LQVDecimalFromText(text);
}

void LQVItemCollectionRecord::GetItemDescription(int i, LStringLongTemplate<char>& out) const {
    GetString(LQVItemField(i, "Description"), "", out);
}

long long LQVItemCollectionRecord::GetItemUnitValue(int i) const {
    return GetInt64(LQVItemField(i, "UnitValue"), 0);
}

int LQVItemCollectionRecord::GetItemUnitValueDigits(int i) const {
    return GetInt(LQVItemField(i, "UnitValueDigits"), -1);
}

int LQVItemCollectionRecord::GetItemTaxRate(int i, char* out) const {
    char text[kLFixedBufferSize];
    GetString(LQVItemField(i, "TaxRate"), "", text);
    // An empty field takes this branch too, so out is then set to an empty text. Only a return of
    // -1 tells the caller that out was written.
    if (!text[0] || strchr(text, kRatePartSeparator)) {
        utf8strlcpy(out, text, kLFixedBufferSize);
        return -1;
    }
    return ReadFormerIndex(text);
}

int LQVItemCollectionRecord::GetItemTaxRate(int i, double& rate, double& rate2,
                                            bool& compound) const {
    char text[kLFixedBufferSize];
    GetString(LQVItemField(i, "TaxRate"), "", text);
    return LQVGetTaxRate(text, rate, rate2, compound);
}

int LQVItemCollectionRecord::GetItemTaxRate(int i, LQVDecimal& rate, LQVDecimal& rate2,
                                            bool& compound) const {
    char text[kLFixedBufferSize];
    GetString(LQVItemField(i, "TaxRate"), "", text);
    return LQVGetTaxRate(text, rate, rate2, compound);
}

void LQVItemCollectionRecord::SetItemTaxRate(int i, double rate, double rate2, bool compound) {
    char text[kLFixedBufferSize];
    LQVFormatTaxRate(text, rate, rate2, compound);
    SetString(LQVItemField(i, "TaxRate"), text);
}

bool LQVItemCollectionRecord::GetTaxInclusive() const {
    return GetBool("IsTaxInclusive", false);
}

int LQVItemCollectionRecord::GetAmountRoundingDigits() const {
    // Stored values outside the range are pulled to its ends: 12 counts as 9 and -3 as 0.
    return std::clamp(GetInt(kLAmountRoundingDigitsField, 0), 0, kLMaxAmountRoundingDigits);
}

void LQVItemCollectionRecord::GetItemTaxName(int i, char* out) const {
    GetString(LQVItemField(i, "TaxName"), "", out);
}

void LQVItemCollectionRecord::GetItemCombinedTaxName(int i, char* out) const {
    GetString(LQVItemField(i, "CombinedTaxName"), "", out);
}

void LQVItemCollectionRecord::GetShippingTaxName(char* out) const {
    GetString("ShippingTaxName", "", out);
}

void LQVItemCollectionRecord::GetShippingCombinedTaxName(char* out) const {
    GetString("ShippingCombinedTaxName", "", out);
}

int LQVItemCollectionRecord::GetShippingTaxRate(double& rate, double& rate2, bool& compound) const {
    char text[kLFixedBufferSize];
    GetString("ShippingTaxRate", "", text);
    return LQVGetTaxRate(text, rate, rate2, compound);
}

int LQVItemCollectionRecord::GetShippingTaxRate(LQVDecimal& rate, LQVDecimal& rate2,
                                                bool& compound) const {
    char text[kLFixedBufferSize];
    GetString("ShippingTaxRate", "", text);
    return LQVGetTaxRate(text, rate, rate2, compound);
}

double LQVItemCollectionRecord::GetItemDiscount(int i) const {
    return GetFloat(LQVItemField(i, "Discount"), 0);
}

LQVDecimal LQVItemCollectionRecord::GetItemDiscountExact(int i) const {
    char text[kLFixedBufferSize];
    GetString(LQVItemField(i, "Discount"), "", text);
    return LQVDecimalFromText(text);
}

void LQVItemCollectionRecord::SetFixedPercentageDiscountItem(int i) {
    SetInt("FixedPercentageDiscountItem", i + 1);
}

int LQVItemCollectionRecord::GetFixedPercentageDiscountItem() const {
    int stored = GetInt("FixedPercentageDiscountItem", kLNoDiscountItem);
    // An absent field arrives as kLNoDiscountItem through the default and must not be shifted by
    // one. INT_MIN is caught here because subtracting 1 from it would overflow.
    if (stored == kLNoDiscountItem || stored == INT_MIN)
        return kLNoDiscountItem;
    return stored - 1;
}

void LQVItemCollectionRecord::GetItemTaxPercentage(int i, char* out) const {
    GetString(LQVItemField(i, "VATPercentage"), "", out);
}

long long LQVItemCollectionRecord::GetItemTaxAmount(int i) const {
    char text[kLFixedBufferSize];
    GetString(LQVItemField(i, "VATAmount"), "", text);
    const char* p = text;
    // Spaces are passed over first so that a minus sign behind them is still found; a minus
    // further into the text has no effect.
    while (*p == ' ')
        ++p;
    bool negative = *p == '-';
    long long amount = 0;
    for (; *p; ++p) {
        // Every other character is dropped, a decimal point included, so "12.50" reads as 1250.
        if (*p < '0' || *p > '9')
            continue;
        // The digits are gathered as a positive number, so the largest magnitude is that of
        // LLONG_MAX and the negation at the end cannot overflow.
        if (__builtin_mul_overflow(amount, 10LL, &amount) ||
            __builtin_add_overflow(amount, *p - '0', &amount))
            return 0;
    }
    return negative ? -amount : amount;
}

void LQVItemCollectionRecord::GetDefaultTaxName(char* out) const {
    GetString("DefaultTaxName", "", out);
}

void LQVItemCollectionRecord::GetDefaultCombinedTaxName(char* out) const {
    GetString("DefaultCombinedTaxName", "", out);
}

int LQVItemCollectionRecord::GetDefaultTaxRate(double& rate, double& rate2, bool& compound) const {
    char text[kLFixedBufferSize];
    // The default text runs through the same parser as a stored one, so an absent field gives zero
    // rates, no compounding and -1.
    GetString("DefaultTaxRate", kAbsentDefaultTaxRate, text);
    return LQVGetTaxRate(text, rate, rate2, compound);
}

bool LQVItemCollectionRecord::IsDraft() const {
    return GetBool("IsDraft", false);
}

void LQVItemCollectionRecord::SetDraft(bool draft) {
    // "0" is written out rather than the field being removed: IsDraftByKey falls back to the key
    // only when the field is absent.
    SetString("IsDraft", draft ? "1" : "0");
}

void LQVItemCollectionRecord::SetDefaultTaxName(const char* name) {
    SetString("DefaultTaxName", name);
}

void LQVItemCollectionRecord::SetDefaultCombinedTaxName(const char* name) {
    SetString("DefaultCombinedTaxName", name);
}

void LQVItemCollectionRecord::SetDefaultTaxRate(const double& rate, const double& rate2,
                                                const bool& compound) {
    char text[kLFixedBufferSize];
    LQVFormatTaxRate(text, rate, rate2, compound);
    SetString("DefaultTaxRate", text);
}

bool LQVItemCollectionRecord::CheckItemDiscount() const {
    int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        if (GetItemDiscount(i) != 0)
            return true;
    return false;
}

bool LQVItemCollectionRecord::IsDraftByKey() const {
    // A stored value outranks the key, so a record whose key begins with "DFT" but whose "IsDraft"
    // is "0" is no draft.
    if (TestFieldExists("IsDraft"))
        return GetBool("IsDraft", false);
    return strncmp(GetPrimaryKey(), kDraftKeyPrefix, strlen(kDraftKeyPrefix)) == 0;
}

// With a total of 1180, shipping of 100 before tax and one tax amount of 80, the result is 1000.
// subTotal is assigned only at the end, so it keeps its old value on failure.
bool LQVItemCollectionRecord::GetSubTotalOf(bool withShipping, long long& subTotal) const {
    long long amount = GetInt64("Total", 0), shipping = 0;
    if (withShipping && (!GetShippingBeforeTax(shipping) || !LMoneySubtract(amount, shipping)))
        return false;
    // The count is capped by the tax amount fields the record really has, so a huge stored count
    // costs nothing. A count of 0 or less skips the loop and no tax is taken off.
    int count = std::min(GetInt("TaxAmountCount", kDefaultTaxAmountCount),
                         LHighestNumberedField(*this, kTaxAmountPrefix, true));
    for (int n = 1; n <= count; ++n) {
        LStringShortTemplate<char> field(LStringPrintFormatTemplate<char>("TaxAmount%d"), n);
        if (!LMoneySubtract(amount, GetInt64(field, 0)))
            return false;
    }
    subTotal = amount;
    return true;
}
