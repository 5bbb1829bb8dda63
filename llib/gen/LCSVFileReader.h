#pragma once
// Comma-separated files, read row by row under a shared lock. A row is one line, or
// several when a quoted field holds line breaks (kept in the field as they are); empty
// lines are skipped. A UTF-8 byte-order mark is skipped; a UTF-16 file is converted into a
// temporary UTF-8 copy in the caches folder, read instead and deleted with the reader.
// Read as bytes, any other file is delivered as it is; read in an encoding, every row is
// UTF-8 (a Shift_JIS row decoded on its own: none of its bytes is a comma, quote or line
// end) and a row that does not decode ends the reading. NUL bytes are dropped.
//
//   for (LCSVFileReader reader(path, kLFileLockTimeoutMs); reader.IsRowValid(); reader.Next())
//       for (LCSVReaderRow row(reader); !row.IsFinished();)
//           row.GetCol(field);
//   if (reader.GetError() != kLCSVReadOK) ... the file was not read to its end

#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LReadFile.h"
#include "llib/gen/LString.h"
#include "llib/gen/LTextDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Why reading ended before the end of the file. The rows before it were delivered; the
// row at fault is not, and no row follows it.
enum LCSVReadError : int {
    kLCSVReadOK = 0,
    kLCSVReadCannotOpen = 1,
    kLCSVReadConversionFailed = 2, // the UTF-16 copy could not be made whole
    kLCSVReadRowTooLong = 3,
    kLCSVReadUnclosedQuote = 4, // a quoted field still open at the end of the file
    kLCSVReadUndecodable = 5,   // a row that is not text in the file's encoding
};

// How a reader takes the file's bytes.
enum LCSVEncoding : int {
    // As they are: only a UTF-16 little-endian file with its mark is converted.
    kLCSVEncodingBytes = 0,
    // Decided from the whole file before the first row: a byte-order mark (UTF-8, UTF-16
    // either way), else UTF-16 when its ASCII characters carry their NUL byte on one
    // side, else UTF-8 when every row is, else Shift_JIS when every row decodes as it.
    // A file mostly of UTF-8 rows is UTF-8 with rows that are not, never Shift_JIS.
    kLCSVEncodingAuto = 1,
    kLCSVEncodingUTF8 = 2,
    // Its mark, else the side of the NUL bytes of its ASCII characters, decides the order.
    kLCSVEncodingUTF16 = 3,
    kLCSVEncodingShiftJIS = 4,
};

class LCSVFileReader {
public:
    // A row holds at most kRowBufferSize - 1 bytes.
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
    // The encoding the rows are read in (UTF-8 for a file read as bytes).
    LTextEncoding GetEncoding() const { return m_encoding; }

protected:
    LCSVFileReader(const char* path, unsigned lockTimeoutMs, size_t rowBufferSize,
                   bool tabsBecomeCommas, LCSVEncoding encoding);

private:
    void Open(const char* path, unsigned lockTimeoutMs);
    void Close();
    void CheckByteOrderMark();
    void ChooseEncoding(LCSVEncoding asked);
    // UTF-16 without a mark: the byte order its ASCII characters show, or no answer.
    bool GuessUTF16ByteOrder(bool& bigEndian);
    // Reads every row once to see which encoding they all decode in.
    void DecideFromRows();
    void Rewind();
    bool ReadFromUTF8Copy(uint64_t start, bool bigEndian);
    bool ReadUTF16(uint64_t start, bool bigEndian);
    bool DecodeRow();
    bool ReadByte(char& c);
    void PushBackByte(char c);
    // Reads the next row into m_row; false at the end of the file or on an error.
    bool ReadRow();
    void Fail(LCSVReadError error);
    void FailUndecodable(int row, int column);

    int m_descriptor = -1;
    std::unique_ptr<LReadFileBuffered> m_pReader;
    char m_pushedBackByte = 0;
    bool m_bHasPushedBackByte = false;
    LStringLongTemplate<char> m_row;
    char m_szTemporaryPath[kLFixedBufferSize] = {};
    size_t m_maxRowBytes;
    bool m_bTabsBecomeCommas;
    LCSVReadError m_error = kLCSVReadOK;
    int m_rowCount = 0;
    int m_errorRow = 0;
    int m_errorColumn = 0;
    uint64_t m_textStart = 0; // after a byte-order mark
    LTextEncoding m_encoding = kLTextEncodingUTF8;
    // Rows are checked (UTF-8) or decoded (Shift_JIS) unless the file is read as bytes.
    std::unique_ptr<LTextDecoder> m_pRowDecoder;
    LStringLongTemplate<char> m_decoded;
};

// The reader for spreadsheet exports: longer rows, and UTF-16 text whose first block
// holds a tab is taken as tab-separated, every tab becoming a comma (commas inside its
// cells then split them).
class ExcelCSVFileReader : public LCSVFileReader {
public:
    static constexpr size_t kRowBufferSize = 8192;

    ExcelCSVFileReader(const char* path, unsigned lockTimeoutMs,
                       LCSVEncoding encoding = kLCSVEncodingBytes);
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
