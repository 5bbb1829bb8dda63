/*
 * Holds a document's lines as the texts a user sees and edits, and moves them between a stored
 * record, the editor and the item list. The cell texts are the state: quantities, prices and
 * discounts are parsed from them in the business's number format whenever they are needed, and a
 * changed amount cell needs its total recomputed. Loading turns record fields into cells, and
 * saving parses the cells again and works out each tax from its name. The index of the
 * whole-document discount line must follow every insertion, removal and move. An optional observer
 * is told after the lines have changed.
 */
#include "app/data/LInvItemLines.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LItemSheetRules.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <strings.h>

// One line of the document. The cells hold display text in the business's format, while the two
// tax fields hold stored forms that no cell shows.
struct LInvItemLines::Line {
    std::string cells[kLInvCellCount];
    // "Item<n>TaxRate" and "Item<n>CombinedTaxName" of the line.
    std::string taxRate;
    // Filled only on loading and emptied when another tax is chosen; SaveLine does not read it but
    // derives the name from the tax options.
    std::string combinedTaxName;
};

namespace {

constexpr const char* kItemQuantity = "Quantity";
constexpr const char* kItemWarnQuantity = "WarnQuantity";
constexpr const char* kItemManageInventory = "ManageInventory";
// Typed amounts and new items never go beyond this many minor units.
constexpr long long kMaxItemValue = 10000000000000LL;
// A stored code longer than this is refused.
constexpr size_t kMaxCodeBytes = 100;
constexpr int kMaxPercent = 100;
constexpr int kNoTaxNumber = 0;
constexpr int kSelectorDefaultTax = 0;
constexpr int kSelectorNoTax = 1;
// Two rates and the compound flag, parted by "/", the form that LQVGetTaxRate reads back.
constexpr const char* kZeroTaxRate = "0.000000/0.000000/0";
// A discount line of one of several taxes names its tax: "割引（軽減）".
constexpr const char* kDiscountTaxOpen = "（";
constexpr const char* kDiscountTaxClose = "）";

// The line fields whose presence makes a stored line.
constexpr const char* kLineStems[] = {"Code", "Description", "Qty", "UnitValue"};

// The caller's buffer must hold kLFixedBufferSize bytes; a longer text is cut to fit.
void CopyOut(char* out, const std::string& text) {
    utf8strlcpy(out, text.c_str(), kLFixedBufferSize);
}

// Strips spaces only, not tabs or full-width blanks. A text of nothing but spaces gives an empty
// string, which callers take as no code.
std::string Trimmed(const std::string& text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// Compares byte for byte, so a code with spaces around it does not match; SaveNewItems and
// ValidateItems trim before they ask.
bool IsDiscountCode(const std::string& code) {
    return code == kLDiscountItemCode;
}

// An exponent of 0 or less gives 1. Nothing checks for overflow, and 10 to the 18th is the largest
// power that fits.
long long PowerOfTen(int exponent) {
    long long power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power;
}

// A number as the business writes it ("1,234.5", "10%") as an exact decimal.
LQVDecimal ExactLocalNumber(const LLocaleNumberProfile& numbers, const std::string& text) {
    // Rewrites the text with "." as its decimal point and no grouping, then parses that: with ","
    // grouping, "1,234.5" becomes "1234.5". No floating point is involved, so no digit is lost.
    std::string plain;
    const std::string grouping = numbers.szGroupingSeparator;
    const std::string decimal = numbers.szDecimalSeparator;
    for (size_t i = 0; i < text.size();) {
        // The percent sign ends the number, so "10%" is read as 10 and whatever follows the sign
        // is ignored.
        if (text[i] == '%')
            break;
        // An empty separator would match at every position without advancing, hence the test
        // before each comparison.
        if (!grouping.empty() && text.compare(i, grouping.size(), grouping) == 0) {
            i += grouping.size();
        } else if (!decimal.empty() && text.compare(i, decimal.size(), decimal) == 0) {
            plain += '.';
            i += decimal.size();
        } else {
            plain += text[i++];
        }
    }
    return LQVDecimalFromText(plain.c_str());
}

// An exact number as the business writes it, without trailing zeros, then the suffix:
// "1,234.5" (grouped) or "2.5%". An invalid number is written as 0.
void FormatExactNumber(const LLocaleNumberProfile& numbers, LQVDecimal number, bool grouped,
                       const char* suffix, char* out) {
    if (!number.valid)
        number = LQVDecimal();
    // Negated as unsigned, because the smallest 64-bit value has no positive signed counterpart.
    unsigned long long magnitude = number.units < 0
                                       ? 0ULL - static_cast<unsigned long long>(number.units)
                                       : static_cast<unsigned long long>(number.units);
    std::string digits = std::to_string(magnitude);
    const size_t places = static_cast<size_t>(std::max(number.decimals, 0));
    // Pads with zeros so that at least one digit stands before the decimal point: 5 units with 2
    // decimals become "005", which splits into "0" and "05".
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // One byte is held back from the writer for the terminator that Terminate sets.
    LFixedLengthStringWriterTemplate<char> writer(out, kLFixedBufferSize - 1);
    if (number.units < 0)
        tplstrcpy(writer, "-");
    if (grouped && *numbers.szGroupingSeparator)
        LLocaleWriteGroupedDigits(writer, whole.c_str(), numbers.szGroupingSeparator);
    else
        tplstrcpy(writer, whole.c_str());
    if (!fraction.empty()) {
        tplstrcpy(writer, *numbers.szDecimalSeparator ? numbers.szDecimalSeparator : ".");
        tplstrcpy(writer, fraction.c_str());
    }
    tplstrcpy(writer, suffix);
    writer.Terminate();
}

// How many times the decimal separator stands in a text.
int CountSeparators(const std::string& text, const char* separator) {
    // An empty separator counts as 0; searching for it would find the same position again and
    // again and the loop would not end.
    size_t length = strlen(separator);
    int count = 0;
    for (size_t at = length ? text.find(separator) : std::string::npos; at != std::string::npos;
         at = text.find(separator, at + length))
        ++count;
    return count;
}

// A stored rate text that the program could have written: empty, a former index, or two
// numbers and a flag apart by "/".
bool IsReadableRateText(const char* text) {
    if (!*text)
        return true;
    const char* p = text;
    // Without a slash the text can only be a former index: an optional sign and then digits alone,
    // such as "-1" or "3".
    if (!strchr(text, '/')) {
        if (*p == '-' || *p == '+')
            ++p;
        if (!*p)
            return false;
        for (; *p; ++p)
            if (*p < '0' || *p > '9')
                return false;
        return true;
    }
    // The two rates.
    for (int part = 0; part < 2; ++part) {
        // Each rate needs at least one digit of its own, so "8//0" is refused although all its
        // characters are allowed.
        bool digit = false;
        for (; *p && *p != '/'; ++p) {
            if (*p >= '0' && *p <= '9')
                digit = true;
            else if (*p != '.' && *p != '-' && *p != ' ')
                return false;
        }
        if (!digit)
            return false;
        if (*p == '/')
            ++p;
    }
    return true;
}

// Whether the record has any field of line i: lines counted but never written are no
// lines.
bool IsStoredLine(const LQVItemCollectionRecord& record, int i) {
    for (const char* stem : kLineStems)
        if (record.TestFieldExists(LQVItemField(i, stem)))
            return true;
    return false;
}

// The number of the highest line with a field, so that a count beyond the lines is not
// walked.
int HighestStoredLine(const LQVItemCollectionRecord& record) {
    int highest = 0;
    for (const LRecordField* field = record.GetFields().GetFirst(); field; field = field->pNext) {
        if (field->bDeleted || strncmp(field->szName, "Item", 4) != 0)
            continue;
        const char* p = field->szName + 4;
        long n = 0;
        // The bound keeps the number within an int: the largest n that may still grow is
        // 214748363, which gives at most 2147483639. Digits left over then stay in front of the
        // stem, so no stem matches and the field is ignored.
        while (*p >= '0' && *p <= '9' && n < INT_MAX / 10)
            n = n * 10 + (*p++ - '0');
        for (const char* stem : kLineStems)
            if (n > highest && strcmp(p, stem) == 0)
                highest = static_cast<int>(n);
    }
    return highest;
}

// The tax number a tax cell stands for when lines are saved.
struct ItemStock {
    // These defaults also describe an item without stock data. hasQuantity tells a stored quantity
    // of 0 from one that was never entered, which reads as 0 as well.
    bool managed = false;
    bool hasQuantity = false;
    double quantity = 0;
    double warnQuantity = 0;
};

// Fills stock only once the item has been opened; on false, for an empty code or an item that does
// not open, stock keeps what it held. Each call reads the item from the store again.
bool ReadItemStock(LProfile& profile, const char* code, ItemStock& stock) {
    if (!code[0])
        return false;
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    LRecord item;
    if (!items.Open(item, code))
        return false;
    stock.managed = item.GetInt(kItemManageInventory, 0) != 0;
    stock.hasQuantity = item.TestFieldExists(kItemQuantity);
    stock.quantity = item.GetFloat(kItemQuantity, 0);
    stock.warnQuantity = item.GetFloat(kItemWarnQuantity, 0);
    return true;
}

} // namespace

LInvItemLines::LInvItemLines(LProfile& profile, bool hideDiscount, bool stockWarnings)
    : m_profile(profile), m_bHideDiscount(hideDiscount), m_bStockWarnings(stockWarnings) {}

// Defaulted here and not in the header, because destroying the owned lines needs the complete Line
// type, which only this file defines.
LInvItemLines::~LInvItemLines() = default;

// Does no range check, so the index must be from 0 to GetItemCount() - 1. It hands out a
// changeable line even from a const collection, which is how const methods such as
// UpdateItemUnitValueAndTotal can write cells.
LInvItemLines::Line& LInvItemLines::At(int line) const {
    return *m_lines[static_cast<size_t>(line)];
}

void LInvItemLines::Notify(int line) const {
    if (m_pObserver)
        m_pObserver->LineChanged(line);
}

void LInvItemLines::FormatCurrency(long long amount, char* out) const {
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), amount, out, " ", false);
}

// --- The collection ---

int LInvItemLines::GetItemCount() const {
    return static_cast<int>(m_lines.size());
}

void LInvItemLines::GetItemCode(int i, char* out) const {
    CopyOut(out, At(i).cells[kLInvCellCode]);
}

// Parsed from the cell at each call, so an edit counts at once and there is no second copy to keep
// in step.
double LInvItemLines::GetItemQty(int i) const {
    return LQVFormatTextToFloatWithThousandsSeparator(m_profile.GetCurrencyProfile(),
                                                      At(i).cells[kLInvCellQty].c_str());
}

LQVDecimal LInvItemLines::GetItemQtyExact(int i) const {
    return ExactLocalNumber(m_profile.GetCurrencyProfile(), At(i).cells[kLInvCellQty]);
}

void LInvItemLines::GetItemDescription(int i, LStringLongTemplate<char>& out) const {
    out = At(i).cells[kLInvCellDescription].c_str();
}

// The result is scaled by the number of decimals that GetItemUnitValueDigits reports for the same
// text. Neither number has a meaning without the other, so use or store them as a pair.
long long LInvItemLines::GetItemUnitValue(int i) const {
    unsigned long digits = 0;
    return LFormatPriceTextToCurrencyExtraDigits(m_profile.GetCurrencyProfile(),
                                                 At(i).cells[kLInvCellUnitPrice].c_str(), digits);
}

int LInvItemLines::GetItemUnitValueDigits(int i) const {
    unsigned long digits = 0;
    LFormatPriceTextToCurrencyExtraDigits(m_profile.GetCurrencyProfile(),
                                          At(i).cells[kLInvCellUnitPrice].c_str(), digits);
    return static_cast<int>(digits);
}

// Always answers -1, the value that marks a line with rates of its own rather than an index;
// LoadRecordLine treats a stored -1 the same way.
int LInvItemLines::GetItemTaxRate(int i, char* out) const {
    CopyOut(out, At(i).taxRate);
    return -1;
}

void LInvItemLines::GetItemTaxName(int i, char* out) const {
    CopyOut(out, At(i).cells[kLInvCellTax]);
}

void LInvItemLines::GetItemCombinedTaxName(int i, char* out) const {
    CopyOut(out, At(i).combinedTaxName);
}

int LInvItemLines::GetShippingTaxRate(double& rate, double& rate2, bool& compound) const {
    return LQVGetTaxRate("", rate, rate2, compound);
}

double LInvItemLines::GetItemDiscount(int i) const {
    return LLocaleFormatTextToFloat(m_profile.GetCurrencyProfile(),
                                    At(i).cells[kLInvCellDiscount].c_str());
}

LQVDecimal LInvItemLines::GetItemDiscountExact(int i) const {
    return ExactLocalNumber(m_profile.GetCurrencyProfile(), At(i).cells[kLInvCellDiscount]);
}

// Writes one amount as both price and total, which holds only for a line of quantity 1 without
// discount. The cells are set directly so that the observer hears of both in one call.
void LInvItemLines::UpdateItemUnitValueAndTotal(int i, long long amount) const {
    char text[kLFixedBufferSize];
    FormatCurrency(amount, text);
    At(i).cells[kLInvCellUnitPrice] = text;
    At(i).cells[kLInvCellTotal] = text;
    Notify(i);
}

void LInvItemLines::GetDefaultTaxName(char* out) const {
    CopyOut(out, m_defaultTaxName);
}

void LInvItemLines::GetDefaultCombinedTaxName(char* out) const {
    CopyOut(out, m_defaultCombinedTaxName);
}

int LInvItemLines::GetDefaultTaxRate(double& rate, double& rate2, bool& compound) const {
    return LQVGetTaxRate(m_defaultTaxRate.c_str(), rate, rate2, compound);
}

// --- Texts ---

const char* LInvItemLines::GetCell(int line, int cell) const {
    return At(line).cells[cell].c_str();
}

// Stores the text as it is and does not touch the total. After a change of quantity, price or
// discount, ApplyLineTotal has to follow.
void LInvItemLines::SetCell(int line, int cell, const char* text) {
    At(line).cells[cell] = text;
    Notify(line);
}

// --- Lines ---

void LInvItemLines::InsertLine(int at, std::unique_ptr<Line> line) {
    // Accepts any position up to the line count, which appends. The discount line's index is not
    // shifted here, so a caller that inserts before that line must correct it.
    m_lines.insert(m_lines.begin() + at, std::move(line));
    if (m_pObserver)
        m_pObserver->LineInserted(at);
}

// Hands the line's ownership to the caller, and dropping the result destroys the line. As with
// InsertLine, the discount line's index is left to the caller.
std::unique_ptr<LInvItemLines::Line> LInvItemLines::TakeLine(int line) {
    std::unique_ptr<Line> taken = std::move(m_lines[static_cast<size_t>(line)]);
    m_lines.erase(m_lines.begin() + line);
    if (m_pObserver)
        m_pObserver->LineRemoved(line);
    return taken;
}

// Starts a line for typing with quantity 1, no discount and zero amounts, while code and
// description stay empty.
void LInvItemLines::AppendNewLine() {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    auto line = std::make_unique<Line>();
    char text[kLFixedBufferSize];
    LQVFormatFloatToTextWithThousandsSeparator(formats, 1, text);
    line->cells[kLInvCellQty] = text;
    LQVFormatFloatToPercentageText(formats, 0, text);
    line->cells[kLInvCellDiscount] = text;
    FormatCurrency(0, text);
    line->cells[kLInvCellUnitPrice] = text;
    line->cells[kLInvCellTotal] = text;
    // Once one tax has been chosen for the whole document, "default" would no longer be true of a
    // new line, so it starts without tax, as it does when the business has none.
    line->cells[kLInvCellTax] =
        HasTaxes() && !m_bDocumentTaxChoiceInForce ? kLTaxNameDefault : kLTaxNameNone;
    InsertLine(GetItemCount(), std::move(line));
}

void LInvItemLines::AddItem(double qty, const char* code, const char* description,
                            const char* taxName, const char* unitText, double discount) {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    char qtyText[kLFixedBufferSize] = "", discountText[kLFixedBufferSize];
    // A line with neither quantity nor code is mere text, so its quantity cell stays blank instead
    // of showing 0. A line with a code shows its 0.
    if (qty != 0 || code[0])
        LQVFormatFloatToTextWithThousandsSeparator(formats, qty, qtyText);
    LQVFormatFloatToPercentageText(formats, discount, discountText);
    AppendItem(qtyText, qty > 0, code, description, taxName, unitText, discountText);
}

// Does the work of the other AddItem from exact decimals, so quantity and discount reach the cells
// without passing through floating point.
void LInvItemLines::AddItem(LQVDecimal qty, const char* code, const char* description,
                            const char* taxName, const char* unitText, LQVDecimal discount) {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    char qtyText[kLFixedBufferSize] = "", discountText[kLFixedBufferSize];
    if (!qty.IsZero() || code[0])
        FormatExactNumber(formats, qty, true, "", qtyText);
    FormatExactNumber(formats, discount, false, "%", discountText);
    // An invalid quantity counts as not positive, and AppendItem then leaves the price cell empty.
    AppendItem(qtyText, qty.valid && qty.units > 0, code, description, taxName, unitText,
               discountText);
}

// Shared end of both AddItem forms. The quantity's sign comes as a flag because its text is
// already in the business's format.
void LInvItemLines::AppendItem(const char* qtyText, bool positiveQty, const char* code,
                               const char* description, const char* taxName, const char* unitText,
                               const char* discountText) {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    auto line = std::make_unique<Line>();
    line->cells[kLInvCellQty] = qtyText;
    // Unit price, kept as given.
    unsigned long digits = 0;
    long long value = LFormatPriceTextToCurrencyExtraDigits(formats, unitText, digits);
    // A price that is zero or belongs to a line without a positive quantity leaves the cell empty.
    // Otherwise the given text is kept unaltered, extra decimals included.
    if (unitText[0] && positiveQty && value != 0)
        line->cells[kLInvCellUnitPrice] = unitText;
    line->cells[kLInvCellDiscount] = discountText;
    line->cells[kLInvCellCode] = code;
    line->cells[kLInvCellDescription] = description;
    line->cells[kLInvCellTax] = taxName;
    int at = GetItemCount();
    // Appended before the total is computed, because LQVGetItemTotal reads the line back through
    // this collection by its index.
    m_lines.push_back(std::move(line));
    // Total, from the line as it stands.
    char text[kLFixedBufferSize];
    long long total = 0;
    if (!LQVGetItemTotal(*this, at, false, LQVGetItemExtraDigits(m_profile, *this, at), total))
        total = 0;
    FormatCurrency(total, text);
    At(at).cells[kLInvCellTotal] = text;
    // Told last, so that the observer finds the line complete with its total.
    if (m_pObserver)
        m_pObserver->LineInserted(at);
}

void LInvItemLines::DeleteLine(int line) {
    DeleteLines({line});
}

// The rows must be in ascending order, since they are walked from the back to keep the lower
// numbers valid. Rows out of range are passed over.
void LInvItemLines::DeleteLines(const std::vector<int>& rows) {
    // From the last, so that the rows still name their lines; the discount line follows.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (*row < 0 || *row >= GetItemCount())
            continue;
        // The index is corrected before the line goes, so an observer called from TakeLine already
        // sees the right one. With the discount line at 5 and rows {1, 3}, it moves to 4 and then
        // to 3.
        if (*row == m_fixedDiscountLine)
            m_fixedDiscountLine = kLNoDiscountItem;
        else if (m_fixedDiscountLine != kLNoDiscountItem && *row < m_fixedDiscountLine)
            --m_fixedDiscountLine;
        TakeLine(*row);
    }
}

// Puts the chosen lines before the target and keeps their order among themselves. Of A B C D,
// moving rows 0 and 2 to target 3 gives B A C D. A target at or beyond the count moves them to the
// end.
void LInvItemLines::MoveLines(const std::vector<int>& rows, int target) {
    if (rows.empty() || target < 0)
        return;
    int count = GetItemCount();
    std::vector<bool> moving(static_cast<size_t>(count), false);
    // Marking the rows first makes their order and any duplicates harmless, and drops those out of
    // range.
    for (int row : rows)
        if (row >= 0 && row < count)
            moving[static_cast<size_t>(row)] = true;
    // Dropped onto one of themselves: before the first line after it that stays.
    while (target < count && moving[static_cast<size_t>(target)])
        ++target;
    // Both lines are remembered by address, because the indexes change below while the Line
    // objects stay where they are; only their owning pointers move.
    Line* fixed = m_fixedDiscountLine >= 0 && m_fixedDiscountLine < count
                      ? m_lines[static_cast<size_t>(m_fixedDiscountLine)].get()
                      : nullptr;
    Line* before = target < count ? m_lines[static_cast<size_t>(target)].get() : nullptr;
    std::vector<std::unique_ptr<Line>> taken, kept;
    for (int i = 0; i < count; ++i)
        (moving[static_cast<size_t>(i)] ? taken : kept)
            .push_back(std::move(m_lines[static_cast<size_t>(i)]));
    // With no line to stand before, the address is null, no kept line matches it, and the search
    // gives the end.
    auto at = std::find_if(kept.begin(), kept.end(), [before](const std::unique_ptr<Line>& line) {
        return line.get() == before;
    });
    kept.insert(at, std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    m_lines = std::move(kept);
    if (fixed)
        for (int i = 0; i < count; ++i)
            if (m_lines[static_cast<size_t>(i)].get() == fixed)
                m_fixedDiscountLine = i;
    // One notice for the whole move; the lines are not reported as removed and inserted.
    if (m_pObserver)
        m_pObserver->LinesReordered();
}

// Removes only the run of blank lines at the end; a blank line between others is kept as a spacer.
bool LInvItemLines::RemoveBlankItems() {
    bool removed = false;
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        // Only code and description decide, so a closing line that has just a quantity or a price
        // goes too. A cell holding a space counts as filled.
        if (!At(i).cells[kLInvCellCode].empty() || !At(i).cells[kLInvCellDescription].empty())
            break;
        DeleteLine(i);
        removed = true;
    }
    return removed;
}

// --- Record ---

bool LInvItemLines::LoadItemsFromRecord(const LQVItemCollectionRecord& record) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    int count = std::min(record.GetItemCount(), HighestStoredLine(record));
    int storedFixed = record.GetFixedPercentageDiscountItem();
    m_amountRoundingDigits = record.GetAmountRoundingDigits();
    bool discounted = false;
    for (int i = 0; i < count; ++i) {
        if (!IsStoredLine(record, i))
            continue;
        if (i == storedFixed)
            m_fixedDiscountLine = GetItemCount();
        LoadRecordLine(record, i, taxOptions, discounted);
    }
    // A discount in the document brings the column back, for this collection and in the business's
    // options, since it would otherwise affect totals unseen.
    if (discounted && m_bRememberDiscountColumn) {
        m_bHideDiscount = false;
        LOptions options;
        LOptionRecordOpen(m_profile, options);
        options.SetString("DontShowDiscountColumn", "0");
    }
    return discounted;
}

// Loads the same lines but leaves the discount column setting alone, both here and in the options.
// The flag is set back to true afterwards, whatever it was before.
bool LInvItemLines::LoadItemsFromRecordReadOnly(const LQVItemCollectionRecord& record) {
    m_bRememberDiscountColumn = false;
    const bool discounted = LoadItemsFromRecord(record);
    m_bRememberDiscountColumn = true;
    return discounted;
}

// Appends one stored line, converting its fields to cell texts. It sets discounted when the line
// has a positive discount and never clears it, so the caller can gather the answer over all lines.
void LInvItemLines::LoadRecordLine(const LQVItemCollectionRecord& record, int i,
                                   const LTaxOptions& taxOptions, bool& discounted) {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    // Code, description and quantity.
    char code[kLFixedBufferSize];
    record.GetItemCode(i, code);
    LStringLongTemplate<char> description;
    record.GetItemDescription(i, description);
    double qty = record.GetItemQty(i);
    // Remembered per code so that the stock checks can leave out what the stored document already
    // holds.
    m_loadedQuantities.SetValue(code, qty);
    // Tax name; a rate text no program wrote is read as the line's own tax.
    char rateText[kLFixedBufferSize], taxName[kLFixedBufferSize] = "";
    record.GetString(LQVItemField(i, "TaxRate"), "", rateText);
    bool readable = IsReadableRateText(rateText);
    int n = readable ? record.GetItemTaxRate(i, rateText) : -1;
    // The former index counts 0 as the default tax, 1 as none and 2 upwards as the taxes from
    // number 1, so 3 means tax 2. A negative index means that the line stores its own tax name.
    if (n == kSelectorNoTax)
        utf8strlcpy(taxName, kLTaxNameNone, sizeof taxName);
    else if (n < 0)
        record.GetItemTaxName(i, taxName);
    else if (n >= 2)
        taxOptions.GetTaxName(n - 1, taxName);
    else
        taxOptions.GetTaxName(taxOptions.GetOptionInt("DefaultRate"), taxName);
    // Unit price in the currency's digits unless the extra decimals are needed; more
    // decimals than a price can be typed with are rounded to those.
    int currencyDigits = formats.iCurrencyDigits;
    int digits = record.GetItemUnitValueDigits(i);
    long long value = record.GetItemUnitValue(i);
    if (digits < 0)
        digits = currencyDigits;
    // The value is divided as an exact ratio and then rounded half up, so no floating-point error
    // enters the price. If the rounded value cannot be had, the price becomes 0.
    if (digits > kLMaxTypedFractionDigits) {
        LMoneyRatio exact(value);
        if (!exact.DivideByPowerOfTen(digits - kLMaxTypedFractionDigits).RoundHalfUp(value))
            value = 0;
        digits = kLMaxTypedFractionDigits;
    }
    // Brings the value to the currency's decimals when nothing is lost by it. With 2 currency
    // digits, 125 of 1 digit becomes 1250, and 12340 of 3 digits becomes 1234, but 12345 of 3
    // digits keeps its own. A product too large for 64 bits also keeps its own digits.
    long long minor = value;
    bool inCurrencyDigits = true;
    if (digits < currencyDigits)
        inCurrencyDigits =
            !__builtin_mul_overflow(value, PowerOfTen(currencyDigits - digits), &minor);
    else if (digits > currencyDigits)
        inCurrencyDigits = value % PowerOfTen(digits - currencyDigits) == 0 &&
                           ((minor = value / PowerOfTen(digits - currencyDigits)), true);
    char unitText[kLFixedBufferSize];
    if (inCurrencyDigits)
        LFormatPriceCurrencyToTextExtraDigits(formats, minor, unitText, " ",
                                              static_cast<unsigned long>(currencyDigits), false,
                                              true, true);
    else
        LFormatPriceCurrencyToTextExtraDigits(
            formats, value, unitText, " ", static_cast<unsigned long>(digits), false, true, true);
    // Discount.
    double discount = record.GetItemDiscount(i);
    if (discount > 0)
        discounted = true;
    AddItem(qty, code, description.c_str(), taxName, unitText, discount);
    // The line's rate: as stored, or that of its tax for the former form.
    int line = GetItemCount() - 1;
    // AddItem leaves the rate text empty, so it is set afterwards on the line just appended. The
    // rates stay zero if neither source below supplies any.
    double rate = 0, rate2 = 0;
    bool compound = false;
    if (n == -1 && readable) {
        record.GetItemTaxRate(i, rate, rate2, compound);
    } else {
        // For an index or an unreadable rate the tax is looked up by name, and a name the options
        // do not know leaves the rate at zero. The second rate and the compound flag are dropped
        // in this form.
        int taxNumber = taxOptions.GetTaxNumberFromName(taxName);
        if (taxNumber > 0)
            taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
        rate2 = 0;
        compound = false;
    }
    SetItemTaxRate(line, rate, rate2, compound);
    char text[kLFixedBufferSize];
    record.GetItemCombinedTaxName(i, text);
    At(line).combinedTaxName = text;
    // The document's default tax.
    record.GetDefaultTaxName(text);
    m_defaultTaxName = text;
    record.GetDefaultCombinedTaxName(text);
    m_defaultCombinedTaxName = text;
    record.GetDefaultTaxRate(rate, rate2, compound);
    SetDefaultTaxRate(rate, rate2, compound);
}

// Writes all lines and the fields that describe them. False means that the tax amount of some line
// did not fit; the other lines and the count are written all the same. The indexes in corrected
// refer to the order after the discount line has moved.
bool LInvItemLines::SaveItemsToRecord(LQVItemCollectionRecord& record, int defaultTaxNumber,
                                      std::vector<int>& corrected) {
    corrected.clear();
    // The whole-document discount line goes last.
    int last = GetItemCount() - 1;
    // Taking the line out first makes the old last index the end of the list: with 5 lines, 4
    // remain and inserting at 4 appends. No other index needs care, because the discount line is
    // the only one tracked.
    if (m_fixedDiscountLine >= 0 && m_fixedDiscountLine < last) {
        std::unique_ptr<Line> line = TakeLine(m_fixedDiscountLine);
        // The total can simply repeat the price, as the quantity is set to 1 here.
        std::string price = line->cells[kLInvCellUnitPrice];
        line->cells[kLInvCellQty] = "1";
        line->cells[kLInvCellCode] = kLDiscountItemCode;
        line->cells[kLInvCellDescription] = kLDiscountItemCode;
        line->cells[kLInvCellTax] = kLTaxNameNone;
        line->cells[kLInvCellTotal] = price;
        InsertLine(last, std::move(line));
        m_fixedDiscountLine = last;
    }
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    char today[kLFixedBufferSize];
    // Read once before the loop, so that all items of one save get the same date even across
    // midnight.
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    bool fitted = true;
    for (int i = 0; i < GetItemCount(); ++i) {
        bool lineCorrected = false;
        if (!SaveLine(record, i, defaultTaxNumber, taxOptions, today, lineCorrected))
            fitted = false;
        if (lineCorrected)
            corrected.push_back(i);
    }
    record.SetInt("ItemCount", GetItemCount());
    record.SetString("IsTaxInclusive", taxOptions.GetOptionBool("TaxInclusive") ? "1" : "0");
    // The field is deleted when no rounding applies; otherwise a value from an earlier save would
    // stay and be loaded again.
    if (m_amountRoundingDigits > 0)
        record.SetInt(kLAmountRoundingDigitsField, m_amountRoundingDigits);
    else if (record.TestFieldExists(kLAmountRoundingDigitsField))
        record.DeleteField(kLAmountRoundingDigitsField);
    record.SetFixedPercentageDiscountItem(m_fixedDiscountLine);
    record.Flush();
    return fitted;
}

// Writes the fields of one line and marks its item as used. The order matters: the tax percentage
// and amount are calculated from the record, so quantity, price, discount and rate must be in it
// first.
bool LInvItemLines::SaveLine(LQVItemCollectionRecord& record, int i, int defaultTaxNumber,
                             const LTaxOptions& taxOptions, const char* today, bool& corrected) {
    Line& line = At(i);
    // A priced line without quantity is one of it, before its tax is computed.
    long long value = GetItemUnitValue(i);
    // Tells the caller that the quantity was filled in, so that the user can be informed. A line
    // with neither quantity nor price stays as it is.
    corrected = GetItemQty(i) == 0 && value != 0;
    if (corrected) {
        line.cells[kLInvCellQty] = "1";
        ApplyLineTotal(i);
    }
    record.SetString(LQVItemField(i, "Description"), line.cells[kLInvCellDescription].c_str());
    record.SetFloat(LQVItemField(i, "Qty"), GetItemQty(i));
    record.SetString(LQVItemField(i, "Code"), line.cells[kLInvCellCode].c_str());
    record.SetFloat(LQVItemField(i, "Discount"), GetItemDiscount(i));
    // Tax.
    const char* taxName = line.cells[kLInvCellTax].c_str();
    // The tax is found from the name in the cell and the options as they are now; the rate text
    // kept in the line since loading is not used.
    int taxNumber = LQVLineTaxNumber(taxOptions, taxName, defaultTaxNumber);
    double rate = 0, rate2 = 0;
    bool compound = false;
    taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
    record.SetItemTaxRate(i, rate, rate2, compound);
    record.SetString(LQVItemField(i, "TaxName"), taxName);
    char combined[kLFixedBufferSize] = "";
    // A line without a numbered tax has no "TaxCombined" option to look up, and the tax name then
    // stands in for the combined name below.
    if (taxNumber > kNoTaxNumber) {
        char field[kLFixedBufferSize];
        tplsnprintf(field, sizeof field, "TaxCombined%d", taxNumber);
        taxOptions.GetString(field, "", combined);
    }
    record.SetString(LQVItemField(i, "CombinedTaxName"), combined[0] ? combined : taxName);
    // Unit value with its digits.
    record.SetInt64(LQVItemField(i, "UnitValue"), value);
    record.SetInt(LQVItemField(i, "UnitValueDigits"), GetItemUnitValueDigits(i));
    // Tax percentage and amount, from the fields just written.
    char percentage[kLFixedBufferSize];
    record.CalculateTaxPercentage(m_profile, i, percentage);
    record.SetString(LQVItemField(i, "VATPercentage"), percentage);
    long long amount = 0;
    bool fitted = record.CalculateTaxAmount(m_profile, i, amount);
    // An amount that does not fit is stored as empty text, so an older amount cannot remain beside
    // the new price.
    if (fitted)
        record.SetInt64(LQVItemField(i, "VATAmount"), amount);
    else
        record.SetString(LQVItemField(i, "VATAmount"), "");
    // The item was used today.
    const std::string& code = line.cells[kLInvCellCode];
    if (!code.empty() && !IsDiscountCode(code)) {
        LFileStoreListBase items(m_profile.GetDataStore(), kLListItems, kLListKeyField);
        // The existence test keeps codes typed freely, which have no item, away from Update.
        if (items.TestRecordExists(code.c_str()))
            items.Update(code.c_str(), [today](LRecord& item) {
                // A record without fields is left alone, so the date does not become the only
                // content of an item.
                if (!item.GetFields().GetFirst())
                    return false;
                item.SetString("LastUsed", today);
                return true;
            });
    }
    return fitted;
}

// Goes through the lines in order and makes an item for each unknown code. As an item is saved
// before the next line is looked at, the first line with a new code supplies its description and
// price.
bool LInvItemLines::SaveNewItems(const LNewItemOptions& options) {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    char today[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    LFileStoreListBase items(m_profile.GetDataStore(), kLListItems, kLListKeyField);
    for (int i = 0; i < GetItemCount(); ++i) {
        const Line& line = At(i);
        // The item gets the trimmed code, so " A1" and "A1" lead to the same one. Discount lines
        // and lines without a description make no item.
        std::string code = Trimmed(line.cells[kLInvCellCode]);
        if (code.empty() || IsDiscountCode(code) || line.cells[kLInvCellDescription].empty())
            continue;
        if (CheckItemExist(m_profile, code.c_str()) || items.TestRecordExists(code.c_str()))
            continue;
        // With own decimals the value is in the digits of the typed price and is stored with
        // "ValueDigits" below; otherwise it is in the currency's minor units and needs no such
        // field.
        long long value =
            options.ownDecimals
                ? GetItemUnitValue(i)
                : LLocaleFormatTextToCurrency(formats, line.cells[kLInvCellUnitPrice].c_str());
        // Limits both directions, as a price may be negative.
        value = std::clamp(value, -kMaxItemValue, kMaxItemValue);
        LRecord item;
        items.CreateNewRecordExclusive(item, code.c_str());
        item.SetString("Description", line.cells[kLInvCellDescription].c_str());
        item.SetInt64("Value", value);
        if (options.ownDecimals)
            item.SetInt("ValueDigits", GetItemUnitValueDigits(i));
        if (options.stampLastUsed)
            item.SetString("LastUsed", today);
        item.SetInt("TaxRate",
                    LQVTaxNameToSelectorIndex(taxOptions, line.cells[kLInvCellTax].c_str()));
        items.Save(item, true);
    }
    return true;
}

// Stops at the first line that fails and reports its index and a message. It can change the
// collection even when it fails, because the trailing blank lines are removed before any check.
bool LInvItemLines::ValidateItems(LInvItemsFailure& failure) {
    RemoveBlankItems();
    LOptions options;
    LOptionRecordOpen(m_profile, options);
    bool warnAboutQty = options.GetOptionBool("WarnAboutQty");
    for (int i = 0; i < GetItemCount(); ++i) {
        const Line& line = At(i);
        std::string code = Trimmed(line.cells[kLInvCellCode]);
        double qty = GetItemQty(i);
        double discount = GetItemDiscount(i);
        // Set ahead of the checks, so each return below has the right line; success resets the
        // whole structure.
        failure.line = i;
        // A new item is made of the line on recording: its code must name a record file.
        if (code.size() > kMaxCodeBytes || (!code.empty() && !IsDiscountCode(code) &&
                                            !LItemCodeFitsRecord(m_profile, code.c_str()))) {
            failure.message = "品目コードを短くしてください。";
            return false;
        }
        if (qty < 0) {
            failure.message = "マイナスの品目数を入力することはできません。";
            return false;
        }
        if (qty > 0 && !IsDiscountCode(code) && Trimmed(line.cells[kLInvCellDescription]).empty()) {
            failure.message = "品名を記入してください。";
            return false;
        }
        // A percentage of no price would take nothing off, so a discount asks for a price first.
        if (GetItemUnitValue(i) == 0 && discount != 0) {
            failure.message = "単価を記入してください。";
            return false;
        }
        if (discount > kMaxPercent || discount < 0) {
            failure.message = "品目割引は、0～100％でなければなりません。";
            return false;
        }
        ItemStock stock;
        // Stock is compared only when the option and this collection both ask for it and the item
        // is managed with a stored quantity. The tests run in this order so that the store is not
        // read when warnings are off.
        if (!warnAboutQty || !m_bStockWarnings ||
            !ReadItemStock(m_profile, line.cells[kLInvCellCode].c_str(), stock) || !stock.managed ||
            !stock.hasQuantity)
            continue;
        // Stays 0 for a code that was not loaded from the document, so its full quantity counts as
        // new demand.
        double loaded = 0;
        loaded = m_loadedQuantities.GetValue(line.cells[kLInvCellCode].c_str(), loaded);
        // Only what the line adds to the loaded quantity must come from stock. With 3 in stock and
        // 5 loaded, 7 passes because it needs 2 more; 9 needs 4 and fails, and the message names 8
        // as available.
        if (stock.quantity < qty - loaded) {
            char text[kLFixedBufferSize];
            tplsnprintf(text, sizeof text, "%s\n%s [%s] %.2f残存個数",
                        "品目数量が現在の在庫数より多くなっています。\u3000",
                        line.cells[kLInvCellCode].c_str(), line.cells[kLInvCellDescription].c_str(),
                        stock.quantity + loaded);
            failure.message = text;
            return false;
        }
    }
    failure = LInvItemsFailure();
    return true;
}

// --- Taxes ---

void LInvItemLines::ApplyTaxRate(int taxListIndex) {
    // Kept beyond this call, as AppendNewLine reads it to choose the tax of later lines. Index 0
    // goes back to each item's own tax.
    m_bDocumentTaxChoiceInForce = taxListIndex != kSelectorDefaultTax;
    char name[kLFixedBufferSize];
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    for (int i = 0; i < GetItemCount(); ++i) {
        const std::string& code = At(i).cells[kLInvCellCode];
        // Lines without a code are text or still unfinished, and they keep the tax they have.
        if (code.empty())
            continue;
        // A fixed discount lowers what its lines are taxed on, so it takes the one tax
        // they all take; the percentage line's tax counts for nothing.
        if (strcasecmp(code.c_str(), kLDiscountItemCode) == 0 &&
            (!m_bDocumentTaxChoiceInForce || i == m_fixedDiscountLine))
            continue;
        if (m_bDocumentTaxChoiceInForce) {
            LUtilities::ListTaxToName(m_profile, taxListIndex, name);
        } else {
            // Without a document-wide choice a line gets the tax set for its item, and failing
            // that the business's default.
            LInvoiceItemGetTaxName(m_profile, code.c_str(), name);
            if (!name[0])
                taxOptions.GetTaxName(taxOptions.GetOptionInt("DefaultRate"), name);
        }
        // Only the name changes here; SaveLine works out the rate from it.
        SetCell(i, kLInvCellTax, name);
    }
}

// The old rate and combined name belong to the former tax, so both are reset before the observer
// is told. The real rate is found from the name when the line is saved.
void LInvItemLines::ChooseLineTax(int line, const char* name) {
    At(line).taxRate = kZeroTaxRate;
    At(line).combinedTaxName.clear();
    SetCell(line, kLInvCellTax, name);
}

void LInvItemLines::SetItemTaxRate(int line, double rate, double rate2, bool compound) {
    char text[kLFixedBufferSize];
    LQVFormatTaxRate(text, rate, rate2, compound);
    At(line).taxRate = text;
}

void LInvItemLines::SetDefaultTaxRate(double rate, double rate2, bool compound) {
    char text[kLFixedBufferSize];
    LQVFormatTaxRate(text, rate, rate2, compound);
    m_defaultTaxRate = text;
}

// Lines typed or added by hand have no rate text until one is set, and they are read as zero
// rates.
int LInvItemLines::GetItemTaxRate(int line, double& rate, double& rate2, bool& compound) const {
    const std::string& text = At(line).taxRate;
    return LQVGetTaxRate(text.empty() ? "0.00/0.00/0" : text.c_str(), rate, rate2, compound);
}

// "TaxSystem" serves as the number of taxes, as the loop in TaxChoices shows; 0 means that the
// business charges none.
bool LInvItemLines::HasTaxes() const {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    return taxOptions.GetOptionInt("TaxSystem") > 0;
}

// Lists the names to offer for a line. Because of the sorting and the two entries put in front, a
// position in this list is not a tax number, so a choice has to be passed on by name.
std::vector<std::string> LInvItemLines::TaxChoices() const {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    int count = taxOptions.GetOptionInt("TaxSystem");
    if (count < 1)
        return {kLTaxNameNone};
    std::vector<std::string> names;
    char name[kLFixedBufferSize];
    for (int t = 1; t <= count; ++t) {
        taxOptions.GetTaxName(t, name);
        names.push_back(name);
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    // Inserted after sorting, so these two stay on top whatever the taxes are called.
    names.insert(names.begin(), {kLTaxNameDefault, kLTaxNameNone});
    return names;
}

// --- Amounts ---

void LInvItemLines::ApplyLineTotal(int line) {
    // Recomputes the total from the line's quantity, price and discount. When there is no result
    // the cell is left blank, whereas AppendItem shows a zero there.
    long long total = 0;
    char text[kLFixedBufferSize] = "";
    if (LQVGetItemTotal(*this, line, /*noDiscount=*/false,
                        LQVGetItemExtraDigits(m_profile, *this, line), total))
        FormatCurrency(total, text);
    SetCell(line, kLInvCellTotal, text);
}

// Adds freshly computed totals rather than parsing the total cells, which may be blank. Discount
// lines are included, a line whose total cannot be computed is left out, and the sum stops at the
// 64-bit limits instead of wrapping.
long long LInvItemLines::GetSubtotal() const {
    long long subtotal = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        long long total = 0;
        if (LQVGetItemTotal(*this, i, /*noDiscount=*/false,
                            LQVGetItemExtraDigits(m_profile, *this, i), total))
            subtotal = LMoneyAddSaturated(subtotal, total);
    }
    return subtotal;
}

// Splits a fixed amount over the taxes in the document and appends one discount line for each
// part, so that every tax is reduced by its share. On false no line has been added.
bool LInvItemLines::AddFixedDiscount(long long amount) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    std::vector<LQVDiscountPart> parts;
    if (!LQVSplitDocumentDiscount(m_profile, *this, taxOptions.GetOptionInt("DefaultRate"), amount,
                                  parts))
        return false;
    for (const LQVDiscountPart& part : parts) {
        // The tax is named only when there are several parts; a single discount line keeps the
        // plain code as its description.
        std::string description = kLDiscountItemCode;
        if (parts.size() > 1)
            description += kDiscountTaxOpen + part.taxName + kDiscountTaxClose;
        char price[kLFixedBufferSize];
        FormatCurrency(part.amount, price);
        // The quantity has to be positive, because AppendItem drops the price otherwise.
        AddItem(1, kLDiscountItemCode, description.c_str(), part.taxName.c_str(), price, 0);
    }
    return true;
}

// Gives the percentage of the subtotal as a negative amount. With no rounding digits, 10 percent
// of 12345 is 1234.5, cut to 1234 and answered as -1234. False when the amount cannot be
// represented.
bool LInvItemLines::WholeDocumentDiscount(int rate, long long& amount) const {
    long long off = 0;
    if (!LQVTruncate(LMoneyRatio(GetSubtotal()) * LMoneyRatio(rate) / LMoneyRatio(kLPercent),
                     m_amountRoundingDigits, off))
        return false;
    return LMoneyNegate(off, amount);
}

// Sums all lines with exactly this code, since one item may stand on several lines.
double LInvItemLines::GetTotalItemQty(const char* code) const {
    double total = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        if (At(i).cells[kLInvCellCode] == code)
            total += GetItemQty(i);
    return total;
}

// While the discount column is hidden the answer is false, even if a line still holds a discount.
bool LInvItemLines::IsAnyItemDiscounted() const {
    if (m_bHideDiscount)
        return false;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemDiscount(i) > 0)
            return true;
    return false;
}

// Formats each price and total cell afresh in the current currency profile. The cells are set
// directly, and the observer is told once for each line rather than once for each cell.
void LInvItemLines::ApplyRegionalSettings() {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    char text[kLFixedBufferSize];
    for (int i = 0; i < GetItemCount(); ++i) {
        for (int cell : {kLInvCellUnitPrice, kLInvCellTotal}) {
            FormatCurrency(LLocaleFormatTextToCurrency(formats, At(i).cells[cell].c_str()), text);
            At(i).cells[cell] = text;
        }
        Notify(i);
    }
}

// Warns when the stock left after this document would fall below the item's own limit; a limit of
// 0 or less turns the warning off.
bool LInvItemLines::IsLineLowOnStock(int line) const {
    ItemStock stock;
    const std::string& code = At(line).cells[kLInvCellCode];
    if (!m_bStockWarnings || !ReadItemStock(m_profile, code.c_str(), stock) || !stock.managed ||
        stock.warnQuantity <= 0)
        return false;
    double loaded = 0;
    loaded = m_loadedQuantities.GetValue(code.c_str(), loaded);
    // What the document held on loading is given back first. With 10 in stock, 4 loaded and 6 now
    // on the lines, 8 remain: a limit of 9 warns, a limit of 8 does not.
    double remaining = stock.quantity - (GetTotalItemQty(code.c_str()) - loaded);
    return stock.warnQuantity > remaining;
}

// --- Editing in place ---

std::string LInvItemLines::FoldFullWidthNumber(const char* text) {
    // U+FF01 to U+FF5E are the full-width forms of "!" to "~": three bytes EF BC 81 to
    // EF BD 9E.
    std::string folded;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        // The bytes are tested from left to right, so a text that ends inside a sequence stops at
        // its terminator and is not read beyond it.
        if (p[0] == 0xEF && (p[1] == 0xBC || p[1] == 0xBD) && p[2] >= 0x80 && p[2] <= 0xBF) {
            // For the full-width 5, bytes EF BC 95, this gives 0xFF15, which lies 0x14 above
            // 0xFF01 and so becomes "5".
            unsigned code = 0xFF00u + ((p[1] - 0xBCu) << 6) + (p[2] - 0x80u);
            if (code >= 0xFF01 && code <= 0xFF5E) {
                folded += static_cast<char>(code - 0xFF01 + '!');
                p += 3;
                continue;
            }
        }
        // Everything else is copied byte by byte, which leaves other multi-byte characters, such
        // as kana, intact.
        folded += static_cast<char>(*p++);
    }
    return folded;
}

// Entry point for a finished cell edit: typed is the new text and saved the one before it, which
// is put back when the edit is refused. An applied edit ends with a new total, except while the
// discount column is hidden.
LInvCellEdit LInvItemLines::EditCellText(int line, int column, const char* typed,
                                         const char* saved) {
    // Leaving a cell without a change must not reformat it or notify the observer.
    if (strcmp(typed, saved) == 0)
        return LInvCellEdit::kUnchanged;
    // Descriptions keep their full-width characters, as these are wanted in text; in the other
    // columns they would keep numbers and codes from being recognized.
    std::string text =
        column == kLInvCellDescription ? std::string(typed) : FoldFullWidthNumber(typed);
    // The whole-document discount line keeps its texts.
    if (line == m_fixedDiscountLine) {
        if (saved[0])
            SetCell(line, column, saved);
        return LInvCellEdit::kRefusedFixedLine;
    }
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    // A discount line: negative prices only, and one of it.
    if (IsDiscountCode(At(line).cells[kLInvCellCode])) {
        // Zero is let through as a price, and only a positive one is refused. Code, description
        // and tax of a discount line can still be edited.
        unsigned long digits = 0;
        if (column == kLInvCellUnitPrice &&
            LFormatPriceTextToCurrencyExtraDigits(formats, text.c_str(), digits) > 0) {
            SetCell(line, column, saved);
            return LInvCellEdit::kRefusedPositiveDiscountPrice;
        }
        if (column == kLInvCellQty) {
            SetCell(line, column, saved);
            return LInvCellEdit::kRefusedDiscountQty;
        }
    }
    LInvCellEdit result = LInvCellEdit::kApplied;
    switch (column) {
    case kLInvCellQty:
        result = EditQuantity(line, text.c_str());
        break;
    case kLInvCellUnitPrice:
        // A text like "1.2.3" has no clear value, so the former price returns instead of a guess.
        if (CountSeparators(text, formats.szDecimalSeparator) > 1) {
            SetCell(line, column, saved);
            return LInvCellEdit::kRefusedNotANumber;
        }
        result = EditUnitPrice(line, text.c_str());
        break;
    case kLInvCellDiscount:
        result = EditDiscount(line, text.c_str());
        // Returned before the total is computed, because a discount typed into a hidden column is
        // only stored as text.
        if (result == LInvCellEdit::kDiscountColumnHidden)
            return result;
        break;
    default:
        SetCell(line, column, text.c_str());
        break;
    }
    ApplyLineTotal(line);
    return result;
}

// The text is parsed and written back in the business's format. A zero is shown only if the line
// has a code, in line with AddItem.
LInvCellEdit LInvItemLines::EditQuantity(int line, const char* text) {
    double qty = LQVFormatTextToFloatWithThousandsSeparator(m_profile.GetCurrencyProfile(), text);
    char formatted[kLFixedBufferSize] = "";
    if (qty != 0 || !At(line).cells[kLInvCellCode].empty())
        LQVFormatFloatToTextWithThousandsSeparator(m_profile.GetCurrencyProfile(), qty, formatted);
    SetCell(line, kLInvCellQty, formatted);
    return LInvCellEdit::kApplied;
}

LInvCellEdit LInvItemLines::EditUnitPrice(int line, const char* text) {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    bool hasCode = !At(line).cells[kLInvCellCode].empty();
    // A doubtful currency is reported but does not stop the edit: the price is still parsed and
    // stored, and the caller can warn. Lines without a code are not checked.
    LInvCellEdit result = hasCode && !LQVValidateCurrency(m_profile, text)
                              ? LInvCellEdit::kAppliedBadCurrency
                              : LInvCellEdit::kApplied;
    unsigned long digits = 0;
    long long value = LFormatPriceTextToCurrencyExtraDigits(formats, text, digits);
    char formatted[kLFixedBufferSize] = "";
    // Written back with as many decimals as were typed, so a price finer than the currency's
    // smallest unit survives the edit.
    if (value != 0 || hasCode)
        LFormatPriceCurrencyToTextExtraDigits(formats, value, formatted, " ", digits, false, true,
                                              true);
    SetCell(line, kLInvCellUnitPrice, formatted);
    return result;
}

// Does not check the range; a discount below 0 or above 100 is stored here and refused later by
// ValidateItems.
LInvCellEdit LInvItemLines::EditDiscount(int line, const char* text) {
    if (m_bHideDiscount) {
        SetCell(line, kLInvCellDiscount, text);
        return LInvCellEdit::kDiscountColumnHidden;
    }
    double discount = LLocaleFormatTextToFloat(m_profile.GetCurrencyProfile(), text);
    char formatted[kLFixedBufferSize] = "";
    // No discount leaves the cell blank, unlike a new line from AppendNewLine, which shows a zero
    // percentage.
    if (discount != 0)
        LQVFormatFloatToPercentageText(m_profile.GetCurrencyProfile(), discount, formatted);
    SetCell(line, kLInvCellDiscount, formatted);
    return LInvCellEdit::kApplied;
}
