#pragma once
// What a file without byte-order mark is read as, UTF-8 or Shift_JIS (code page 932), from
// what each of its rows reads as. A row of UTF-8 text is UTF-8 even when its bytes happen
// to decode as Shift_JIS too (into nonsense of rare kanji and half-width katakana), unless
// its UTF-8 reading holds a character that Shift_JIS has not (Shift_JIS "邉ｱ" is UTF-8
// "糱"), which puts the row in question; a row that is UTF-8 only through two-byte characters
// (accented Latin, Greek, Cyrillic ..., which half-width katakana of Shift_JIS can form) reads
// either way, and counts as the reading that is plausible text: accented Latin, Greek or Cyrillic
// for UTF-8, half-width katakana that do not touch Latin letters for Shift_JIS. A row that reads
// plausibly both ways is in question. The file is read in the one encoding its rows agree on; rows
// that read only as UTF-8 beside rows that read only as Shift_JIS make it mixed, and a file with a
// row in question has two readings, for the user to choose between, whatever its other rows read
// as.

#include "llib/gen/LString.h"
#include "llib/gen/LTextDecoder.h"

#include <cstddef>
#include <vector>

enum class LCSVEncodingVerdict {
    kUTF8,
    kShiftJIS,
    kNeither,     // a row reads in neither
    kMixed,       // rows read only as UTF-8 beside rows that read only as Shift_JIS
    kTwoReadings, // a row reads plausibly either way, differently
};

struct LCSVEncodingReport {
    // The rows (from 1) that read only as UTF-8, and only as Shift_JIS.
    std::vector<int> utf8Rows, shiftJISRows;
    // The row that decided the verdict and, for a row in neither or one of two readings,
    // the column (from 1) of its first character in question.
    int row = 0, column = 0;
    // Two readings: the first cell that reads either way, read each way.
    LStringLongTemplate<char> utf8Cell, shiftJISCell;
};

class LCSVEncodingTally {
public:
    explicit LCSVEncodingTally(char separator) : m_separator(separator) {}

    // Rows in file order, as read from the file.
    void AddRow(int rowNumber, const char* row, size_t length);
    // The verdict over the rows added; the report says why.
    LCSVEncodingVerdict Decide();
    const LCSVEncodingReport& GetReport() const { return m_report; }

private:
    void NoteTwoReadings(int rowNumber, const char* row, size_t length);

    char m_separator;
    LTextDecoder m_shiftJIS{kLTextEncodingShiftJIS};
    LStringLongTemplate<char> m_decoded;
    LCSVEncodingReport m_report;
    int m_neitherRow = 0, m_neitherColumn = 0;
    int m_twoReadingsRow = 0;
};
