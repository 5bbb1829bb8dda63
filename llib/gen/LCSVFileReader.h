#pragma once
// Comma-separated files, read row by row under a shared lock. A row is one line, or
// several when a quoted field holds line breaks (kept in the field as they are); empty
// lines are skipped. A UTF-8 byte-order mark is skipped; UTF-16 text is read as UTF-8,
// converted in memory as it is read (no copy of it is written anywhere). Read as bytes,
// any other file is delivered as it is; read in an encoding, every row is UTF-8 (a
// Shift_JIS row decoded on its own: none of its bytes is a separator, quote or line end)
// and a row that does not decode ends the reading. NUL bytes are dropped.
//
//   for (LCSVFileReader reader(path, kLFileLockTimeoutMs); reader.IsRowValid(); reader.Next())
//       for (LCSVReaderRow row(reader); !row.IsFinished();)
//           row.GetCol(field);
//   if (reader.GetError() != kLCSVReadOK) ... the file was not read to its end

#include "llib/gen/LCSVEncodingTally.h"
#include "llib/gen/LCSVRowWalk.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LReadFile.h"
#include "llib/gen/LString.h"
#include "llib/gen/LTextDecoder.h"
#include "llib/gen/LUTF16TextStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Why reading ended before the end of the file. The rows before it were delivered; the
// row at fault is not, and no row follows it. A file refused for its encoding delivers no
// row at all.
enum LCSVReadError : int {
    kLCSVReadOK = 0,
    kLCSVReadCannotOpen = 1,
    kLCSVReadRowTooLong = 2,
    kLCSVReadUnclosedQuote = 3,  // a quoted field still open at the end of the file
    kLCSVReadUndecodable = 4,    // a row that is not text in the file's encoding
    kLCSVReadMixedEncodings = 5, // rows of UTF-8 beside rows of Shift_JIS
    kLCSVReadTwoReadings = 6,    // UTF-8 and Shift_JIS read it alike well, differently
};

// The separator of a file of one column: a line end never stands outside quotes in a row,
// so nothing splits it.
inline constexpr char kLCSVNoSeparator = '\n';

// How a reader takes the file's bytes.
enum LCSVEncoding : int {
    // As they are: only a UTF-16 little-endian file with its mark is converted.
    kLCSVEncodingBytes = 0,
    // Decided from the whole file before the first row: a byte-order mark (UTF-8, UTF-16
    // either way), else UTF-16 when its ASCII characters carry their NUL byte on one
    // side, else what its rows read as (LCSVEncodingTally.h).
    kLCSVEncodingAuto = 1,
    kLCSVEncodingUTF8 = 2,
    // Its mark, else the side of the NUL bytes of its ASCII characters, decides the order.
    kLCSVEncodingUTF16 = 3,
    kLCSVEncodingShiftJIS = 4,
};

class LCSVFileReader {
public:
    // A row holds at most kRowBufferSize - 1 bytes of UTF-8.
    static constexpr size_t kRowBufferSize = 8000;

    // Opens path, waiting up to lockTimeoutMs for a shared lock, and reads the first row.
    LCSVFileReader(const char* path, unsigned lockTimeoutMs,
                   LCSVEncoding encoding = kLCSVEncodingBytes);
    ~LCSVFileReader();
    LCSVFileReader(const LCSVFileReader&) = delete;
    LCSVFileReader& operator=(const LCSVFileReader&) = delete;

    // False after the last row, and once reading stopped on an error.
    bool IsRowValid() const { return !m_row.IsEmpty(); }
    const char* GetRow() const { return m_row.c_str(); }
    void Next();
    LCSVReadError GetError() const { return m_error; }
    // The row reading stopped at (1 for the first, empty lines not counted) and, for a row
    // that does not decode, the column (from 1) of its first character that does not.
    int GetErrorRow() const { return m_errorRow; }
    int GetErrorColumn() const { return m_errorColumn; }
    // What the rows read as, when the file was refused for its encoding.
    const LCSVEncodingReport& GetEncodingReport() const { return m_encodingReport; }
    // The encoding the rows are read in (UTF-8 for a file read as bytes).
    LTextEncoding GetEncoding() const { return m_encoding; }
    // The character between the fields of a row: a comma, a tab, or kLCSVNoSeparator for
    // a file of one column.
    char GetSeparator() const { return m_separator; }
    // The most bytes of UTF-8 a row may hold.
    size_t GetMaxRowBytes() const { return m_maxRowBytes; }

protected:
    // A separator of 0 is decided from the rows.
    LCSVFileReader(const char* path, unsigned lockTimeoutMs, size_t rowBufferSize, char separator,
                   LCSVEncoding encoding);

private:
    void Open(const char* path, unsigned lockTimeoutMs);
    void CheckByteOrderMark();
    void ChooseEncoding(LCSVEncoding asked);
    // UTF-16 without a mark: the byte order its ASCII characters show, or no answer.
    bool GuessUTF16ByteOrder(bool& bigEndian);
    void ReadUTF16(uint64_t start, bool bigEndian);
    // The whole file decides, however its rows differ in their numbers of fields: tabs
    // where a row read with commas would keep a tab outside quotes in a field (no writer
    // means that), else commas where a row holds one outside quotes, else one column.
    void DecideSeparator();
    // Reads every row once to see which encoding they all read in.
    void DecideFromRows();
    void Rewind();
    bool DecodeRow();
    bool ReadByte(char& c);
    void PushBackByte(char c);
    // Reads the next row into m_row; false at the end of the file or on an error.
    bool ReadRow();
    void Fail(LCSVReadError error);
    void FailAt(LCSVReadError error, int row, int column);

    int m_descriptor = -1;
    std::unique_ptr<LReadFileBuffered> m_pReader;
    // UTF-16 text, read through instead of the file.
    std::unique_ptr<LUTF16TextStream> m_pUTF16;
    char m_pushedBackByte = 0;
    bool m_bHasPushedBackByte = false;
    LStringLongTemplate<char> m_row;
    size_t m_maxRowBytes;
    // The separator asked for; 0 to decide it.
    char m_askedSeparator;
    char m_separator = ',';
    LCSVReadError m_error = kLCSVReadOK;
    int m_rowCount = 0;
    int m_errorRow = 0;
    int m_errorColumn = 0;
    LCSVEncodingReport m_encodingReport;
    uint64_t m_textStart = 0; // after a byte-order mark
    LTextEncoding m_encoding = kLTextEncodingUTF8;
    // Rows are checked (UTF-8) or decoded (Shift_JIS) unless the file is read as bytes.
    std::unique_ptr<LTextDecoder> m_pRowDecoder;
    LStringLongTemplate<char> m_decoded;
};

// The reader for spreadsheet exports: longer rows, and tab-separated text (as the
// spreadsheets' "text" exports write it, in any encoding) read with the tab as its
// separator, so that commas stay in their cells. The separator is decided from the rows
// unless one is asked for (a comma, a tab or kLCSVNoSeparator).
class ExcelCSVFileReader : public LCSVFileReader {
public:
    static constexpr size_t kRowBufferSize = 8192;

    ExcelCSVFileReader(const char* path, unsigned lockTimeoutMs,
                       LCSVEncoding encoding = kLCSVEncodingBytes, char separator = 0);
};

// The fields of a reader's current row, first field current after construction. It
// reads the reader's row in place: valid while the reader stays on that row.
class LCSVReaderRow {
public:
    explicit LCSVReaderRow(const LCSVFileReader& reader);

    bool IsFinished() const { return m_fields.IsFinished(); }
    // Copies the current field into out (kLFixedBufferSize bytes), cut at a whole
    // character, and moves to the next field.
    void GetCol(char* out);
    void GetCol(LStringLongTemplate<char>& out);
    void SkipCol() { m_fields.Next(); }

private:
    LCommaSeparatedListIteratorTemplate<char> m_fields;
};
