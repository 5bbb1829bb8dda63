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

// The code points of valid UTF-8 text, in order.
std::vector<char32_t> CodePoints(const char* text, size_t length) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < length;) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t bytes = std::max<size_t>(LCharsetsUTF8LeadLength(lead), 1);
        char32_t point = bytes == 1 ? lead : lead & (0x7F >> bytes);
        for (size_t k = 1; k < bytes && i + k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += bytes;
    }
    return points;
}

// Text that two-byte UTF-8 plausibly holds: accented Latin, Greek, Cyrillic (and whatever
// characters of more bytes stand beside them).
bool IsPlausibleUTF8(const char* text, size_t length) {
    for (const char32_t point : CodePoints(text, length)) {
        const bool latin = point >= 0xA0 && point <= 0x17F;
        const bool greekOrCyrillic = point >= 0x370 && point <= 0x4FF;
        if (point >= 0x80 && point < 0x800 && !latin && !greekOrCyrillic)
            return false;
    }
    return true;
}

bool IsLatinLetter(char32_t point) {
    return (point >= 'A' && point <= 'Z') || (point >= 'a' && point <= 'z');
}

// Shift_JIS text (as decoded into UTF-8) plausibly holds half-width katakana, but not
// against Latin letters: that is two-byte UTF-8 (accented Latin) read as Shift_JIS.
bool IsPlausibleShiftJIS(const char* decoded, size_t length) {
    const std::vector<char32_t> points = CodePoints(decoded, length);
    for (size_t i = 0; i < points.size(); ++i) {
        const bool katakana = points[i] >= 0xFF61 && points[i] <= 0xFF9F;
        if (katakana && ((i > 0 && IsLatinLetter(points[i - 1])) ||
                         (i + 1 < points.size() && IsLatinLetter(points[i + 1]))))
            return false;
    }
    return true;
}

// Lead bytes of UTF-8 characters of three bytes or more.
bool HasLongUTF8(const char* text, size_t length) {
    return std::any_of(text, text + length,
                       [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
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
    // Text of three-byte UTF-8 characters is UTF-8 whatever else it decodes as, unless it
    // holds characters that Shift_JIS cannot, while its bytes are Shift_JIS too: then a
    // Shift_JIS writer may well have written it.
    if (isUTF8 && (!HasTwoByteUTF8(row, length) || HasLongUTF8(row, length))) {
        if (m_shiftJIS.Decode(row, length, m_decoded) && !LTextFitsShiftJIS(row, length))
            NoteTwoReadings(rowNumber, row, length);
        else
            m_report.utf8Rows.push_back(rowNumber);
        return;
    }
    size_t notShiftJIS = length;
    const bool isShiftJIS = m_shiftJIS.Decode(row, length, m_decoded, &notShiftJIS);
    if (isUTF8 && isShiftJIS) {
        // Only where both readings are plausible text is the row in question.
        const bool utf8 = IsPlausibleUTF8(row, length);
        const bool shiftJIS = IsPlausibleShiftJIS(m_decoded.c_str(), m_decoded.GetLength());
        if (utf8 == shiftJIS)
            NoteTwoReadings(rowNumber, row, length);
        else
            (utf8 ? m_report.utf8Rows : m_report.shiftJISRows).push_back(rowNumber);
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
    // A row in question stays one beside rows that read one way only: their agreement says
    // nothing of how it was written.
    if (m_twoReadingsRow) {
        m_report.row = m_twoReadingsRow;
        return LCSVEncodingVerdict::kTwoReadings;
    }
    return shiftJIS.empty() ? LCSVEncodingVerdict::kUTF8 : LCSVEncodingVerdict::kShiftJIS;
}
