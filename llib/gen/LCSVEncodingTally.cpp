#include "llib/gen/LCSVEncodingTally.h"

#include "llib/gen/LCSVRowWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"

#include <algorithm>

namespace {

// Lead bytes of two-byte UTF-8 characters (U+0080 to U+07FF).
bool HasTwoByteUTF8(const char* text, size_t length) {
    return std::any_of(text, text + length, [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 0xC2 && u <= 0xDF;
    });
}

size_t FirstNonASCII(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

} // namespace

void LCSVEncodingTally::AddRow(int rowNumber, const char* row, size_t length) {
    if (LCharsetsIsASCII(row, length))
        return;
    const size_t notUTF8 = LUTF8InvalidOffset(row, length);
    const bool isUTF8 = notUTF8 == length;
    // Text of three-byte UTF-8 characters is UTF-8 whatever else it decodes as.
    if (isUTF8 && !HasTwoByteUTF8(row, length)) {
        m_report.utf8Rows.push_back(rowNumber);
        return;
    }
    size_t notShiftJIS = length;
    const bool isShiftJIS = m_shiftJIS.Decode(row, length, m_decoded, &notShiftJIS);
    if (isUTF8 && isShiftJIS) {
        NoteTwoReadings(rowNumber, row, length);
    } else if (isUTF8) {
        m_report.utf8Rows.push_back(rowNumber);
    } else if (isShiftJIS) {
        m_report.shiftJISRows.push_back(rowNumber);
    } else if (!m_neitherRow) {
        // Where the later of the two readings stopped.
        m_neitherRow = rowNumber;
        m_neitherColumn = LCSVColumnAt(row, std::max(notUTF8, notShiftJIS), m_separator);
    }
}

void LCSVEncodingTally::NoteTwoReadings(int rowNumber, const char* row, size_t length) {
    if (m_twoReadingsRow)
        return;
    m_twoReadingsRow = rowNumber;
    m_report.column = LCSVColumnAt(row, FirstNonASCII(row, length), m_separator);
    LCommaSeparatedListIteratorTemplate<char> cells(row, m_separator);
    for (int column = 1; column < m_report.column && !cells.IsFinished(); ++column)
        cells.Next();
    m_report.utf8Cell = cells.GetItem();
    const LStringLongTemplate<char>& cell = cells.GetItem();
    if (!m_shiftJIS.Decode(cell.c_str(), cell.GetLength(), m_report.shiftJISCell))
        m_report.shiftJISCell.Empty();
}

LCSVEncodingVerdict LCSVEncodingTally::Decide() {
    const std::vector<int>& utf8 = m_report.utf8Rows;
    const std::vector<int>& shiftJIS = m_report.shiftJISRows;
    if (m_neitherRow) {
        m_report.row = m_neitherRow;
        m_report.column = m_neitherColumn;
        return LCSVEncodingVerdict::kNeither;
    }
    if (!utf8.empty() && !shiftJIS.empty()) {
        // The rows that stand out: the fewer, else those that begin later.
        const bool utf8StandsOut = utf8.size() != shiftJIS.size() ? utf8.size() < shiftJIS.size()
                                                                  : utf8.front() > shiftJIS.front();
        m_report.row = (utf8StandsOut ? utf8 : shiftJIS).front();
        m_report.column = 0;
        return LCSVEncodingVerdict::kMixed;
    }
    if (!utf8.empty())
        return LCSVEncodingVerdict::kUTF8;
    if (!shiftJIS.empty())
        return LCSVEncodingVerdict::kShiftJIS;
    if (m_twoReadingsRow) {
        m_report.row = m_twoReadingsRow;
        return LCSVEncodingVerdict::kTwoReadings;
    }
    return LCSVEncodingVerdict::kUTF8;
}
