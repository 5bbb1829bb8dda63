#include "app/print/LReportTable.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCSVWriterRow.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LInputText.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"

#include <strings.h>

namespace {

// How long SaveToCSV waits for the file's lock.
constexpr unsigned kCSVLockTimeoutMs = 1000;
constexpr unsigned char kUTF8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// The unit of a row's indent and trailing counts.
constexpr const char* kIndentUnit = "   ";

// What a sort key reads as. Keys of one family compare by their values; keys of two
// families by the family, in this order. Comparing mixed keys pair by pair (amounts
// when both are amounts, else percentages when both are, else text) would not be
// transitive: "1,200" < "25%" as text, "25%" < "300" as percentages, "300" < "1,200"
// as amounts.
enum SortKeyFamily : int {
    kSortKeyPercentage = 0, // digits and "%", and the empty key
    kSortKeyAmount = 1,     // a money text of the business
    kSortKeyText = 2,
};

LReportSortKeyValue ReadSortKey(const LProfile* profile, const char* key) {
    LReportSortKeyValue value;
    value.family = kSortKeyText;
    if (!profile)
        return value;
    const LLocaleCurrencyProfile& formats = profile->GetCurrencyProfile();
    if (LQVValidateCurrency(*profile, key)) {
        value.family = kSortKeyAmount;
        value.amount = LLocaleFormatTextToCurrency(formats, key);
    } else if (LQVValidatePercentage(formats, key)) {
        value.family = kSortKeyPercentage;
        value.percentage = LQVPercentageTextToFloat(formats, key);
    }
    return value;
}

template <class T>
int CompareValues(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

int CompareSortKeys(const LReportTableRow& a, const LReportTableRow& b) {
    const LReportSortKeyValue& first = a.GetSortKeyValue();
    const LReportSortKeyValue& second = b.GetSortKeyValue();
    if (first.family != second.family)
        return CompareValues(first.family, second.family);
    switch (first.family) {
    case kSortKeyAmount:
        return CompareValues(first.amount, second.amount);
    case kSortKeyPercentage:
        return CompareValues(first.percentage, second.percentage);
    default:
        return CompareValues(strcasecmp(a.GetSortKey(), b.GetSortKey()), 0);
    }
}

// -1, 0 or 1 as a sorts before, with or after b.
int CompareRows(const LReportTableRow& a, const LReportTableRow& b) {
    // Kinds.
    if (a.GetKind() != b.GetKind())
        return CompareValues(a.GetKind(), b.GetKind());
    // Sort values, when a row has one.
    if (a.GetSortValue() != 0 || b.GetSortValue() != 0)
        return CompareValues(a.GetSortValue(), b.GetSortValue());
    // Sort keys.
    return CompareSortKeys(a, b);
}

bool RowLess(const LReportTableRow& a, const LReportTableRow& b) {
    return a < b;
}

} // namespace

LReportTableRow::LReportTableRow(LReportTable& table, int kind, int indentCount, int trailingCount,
                                 bool lastColumnUnderline)
    : m_kind(kind), m_indentCount(indentCount), m_trailingCount(trailingCount),
      m_lastColumnUnderline(lastColumnUnderline), m_pTable(&table) {}

const LReportSortKeyValue& LReportTableRow::GetSortKeyValue() const {
    if (!m_bSortKeyRead) {
        m_sortKeyValue = ReadSortKey(m_pTable->GetProfile(), GetSortKey());
        m_bSortKeyRead = true;
    }
    return m_sortKeyValue;
}

LReportTableCell* LReportTableRow::AddCell(const char* text) {
    LReportTableCell* cell = new LReportTableCell(text);
    m_cells.AddAfter(m_pLastCell, cell);
    m_pLastCell = cell;
    if (m_cellCount == m_pTable->GetSortColumn())
        m_pSortCell = cell;
    ++m_cellCount;
    return cell;
}

void LReportTableRow::SetCellFlags(int index, int flags) {
    int i = 0;
    for (LReportTableCell* cell = m_cells.GetFirst(); cell; cell = cell->pNext, ++i) {
        if (i == index) {
            cell->SetFlags(flags);
            return;
        }
    }
}

bool LReportTableRow::operator<(const LReportTableRow& other) const {
    return CompareRows(*this, other) < 0;
}

bool LReportTableRow::operator==(const LReportTableRow& other) const {
    return CompareRows(*this, other) == 0;
}

bool LReportTableRow::CompareDescending(const LReportTableRow& a, const LReportTableRow& b) {
    return CompareRows(a, b) > 0;
}

void LReportTableCellPrintText(const LReportTableRow& row, const LReportTableCell& cell, int column,
                               int columnCount, LStringLongTemplate<char>& out) {
    out.Empty();
    for (int i = 0; column == 0 && i < row.GetIndentCount(); ++i)
        out.Append(kIndentUnit);
    out.Append(cell.GetText());
    for (int i = 0; column == columnCount - 1 && i < row.GetTrailingCount(); ++i)
        out.Append(kIndentUnit);
}

LReportTable::LReportTable(LProfile* profile, const LVColDynamicGlobal* columns,
                           const LReportTableFlags& flags)
    : m_flags(flags), m_pProfile(profile), m_pColumns(columns) {}

LReportTableRow* LReportTable::AddRow(int kind, std::initializer_list<const char*> texts) {
    return AddRow(kind, 0, 0, false, texts);
}

LReportTableRow* LReportTable::AddRow(int kind, int indentCount, int trailingCount,
                                      bool lastColumnUnderline,
                                      std::initializer_list<const char*> texts) {
    // The row.
    LReportTableRow* row =
        new LReportTableRow(*this, kind, indentCount, trailingCount, lastColumnUnderline);
    // Its cells; the one in the sort column gives the sort key.
    for (const char* text : texts)
        row->AddCell(text);
    // At the end of the table.
    AppendRow(row);
    return row;
}

void LReportTable::AppendRow(LReportTableRow* row) {
    m_rows.AddAfter(m_pLastRow, row);
    m_pLastRow = row;
    ++m_rowCount;
}

void LReportTable::Clear() {
    m_rows.Clear();
    m_pLastRow = nullptr;
    m_rowCount = 0;
}

bool LReportTable::SortAscending() {
    bool moved = m_rows.Sort(RowLess);
    m_pLastRow = m_rows.GetLast();
    return moved;
}

bool LReportTable::SortDescending() {
    bool moved = m_rows.Sort(LReportTableRow::CompareDescending);
    m_pLastRow = m_rows.GetLast();
    return moved;
}

int LReportTable::GetColumnCount() const {
    int count = 0;
    while (m_pColumns && m_pColumns[count].title)
        ++count;
    return count;
}

void LReportTable::SetPageHeaderText(const char* text) {
    utf8strlcpy(m_szPageHeader, text ? text : "", sizeof m_szPageHeader);
}

void LReportTable::SetPageFooterLabel(const char* text) {
    utf8strlcpy(m_szPageFooterLabel, text ? text : "", sizeof m_szPageFooterLabel);
}

bool LReportTable::WriteCSV(LByteSink& sink) const {
    // The byte-order mark.
    bool byteOrderMark = false;
    if (m_pProfile) {
        LOptions options;
        LOptionRecordOpen(*m_pProfile, options);
        byteOrderMark = options.GetOptionBool("CSVBOMIncluded");
    }
    if (byteOrderMark && !sink.WriteBytes(kUTF8ByteOrderMark, sizeof kUTF8ByteOrderMark))
        return false;
    // The column titles.
    LCSVWriterRow header;
    for (int i = 0, count = GetColumnCount(); i < count; ++i)
        header.AddCol(m_pColumns[i].title);
    if (!header.Write(sink))
        return false;
    // Every row, every cell as stored.
    for (const LReportTableRow* row = GetFirstRow(); row; row = row->pNext) {
        LCSVWriterRow line;
        for (const LReportTableCell* cell = row->GetFirstCell(); cell; cell = cell->pNext)
            line.AddCol(cell->GetText());
        if (!line.Write(sink))
            return false;
    }
    return true;
}

bool LReportTable::SaveToCSV(const char* path) const {
    // The file, emptied only once its lock is held; closing releases the lock.
    LFileDescriptor file(LFileOpenForWriting(path, kCSVLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    LWriteFileRef writer(file.Get());
    return WriteCSV(writer);
}
