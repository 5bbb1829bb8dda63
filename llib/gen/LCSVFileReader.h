#pragma once
// Comma-separated files, read row by row under a shared lock. A row is one line, or
// several when a quoted field holds line breaks (kept in the field as they are); empty
// lines are skipped. A UTF-8 byte-order mark is skipped; a UTF-16 little-endian file is
// converted into a temporary UTF-8 copy in the caches folder, read instead and deleted
// with the reader. Any other file is taken as bytes. NUL bytes are dropped.
//
//   for (LCSVFileReader reader(path, kLFileLockTimeoutMs); reader.IsRowValid(); reader.Next())
//       for (LCSVReaderRow row(reader); !row.IsFinished();)
//           row.GetCol(field);
//   if (reader.GetError() != kLCSVReadOK) ... the file was not read to its end

#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LReadFile.h"
#include "llib/gen/LString.h"

#include <cstddef>
#include <memory>

// Why reading ended before the end of the file. The rows before it were delivered; the
// row at fault is not, and no row follows it.
enum LCSVReadError : int {
    kLCSVReadOK = 0,
    kLCSVReadCannotOpen = 1,
    kLCSVReadConversionFailed = 2, // the UTF-16 copy could not be made whole
    kLCSVReadRowTooLong = 3,
    kLCSVReadUnclosedQuote = 4, // a quoted field still open at the end of the file
};

class LCSVFileReader {
public:
    // A row holds at most kRowBufferSize - 1 bytes.
    static constexpr size_t kRowBufferSize = 8000;

    // Opens path, waiting up to lockTimeoutMs for a shared lock, and reads the first row.
    LCSVFileReader(const char* path, unsigned lockTimeoutMs);
    ~LCSVFileReader();
    LCSVFileReader(const LCSVFileReader&) = delete;
    LCSVFileReader& operator=(const LCSVFileReader&) = delete;

    // False after the last row, and once reading stopped on an error.
    bool IsRowValid() const { return !m_row.IsEmpty(); }
    const char* GetRow() const { return m_row.c_str(); }
    void Next();
    LCSVReadError GetError() const { return m_error; }

protected:
    LCSVFileReader(const char* path, unsigned lockTimeoutMs, size_t rowBufferSize,
                   bool tabsBecomeCommas);

private:
    void Open(const char* path, unsigned lockTimeoutMs);
    void Close();
    void CheckByteOrderMark();
    bool ReadFromUTF8Copy();
    bool ReadByte(char& c);
    void PushBackByte(char c);
    // Reads the next row into m_row; false at the end of the file or on an error.
    bool ReadRow();
    void Fail(LCSVReadError error);

    int m_descriptor = -1;
    std::unique_ptr<LReadFileBuffered> m_pReader;
    char m_pushedBackByte = 0;
    bool m_bHasPushedBackByte = false;
    LStringLongTemplate<char> m_row;
    char m_szTemporaryPath[kLFixedBufferSize] = {};
    size_t m_maxRowBytes;
    bool m_bTabsBecomeCommas;
    LCSVReadError m_error = kLCSVReadOK;
};

// The reader for spreadsheet exports: longer rows, and UTF-16 text whose first block
// holds a tab is taken as tab-separated, every tab becoming a comma (commas inside its
// cells then split them).
class ExcelCSVFileReader : public LCSVFileReader {
public:
    static constexpr size_t kRowBufferSize = 8192;

    ExcelCSVFileReader(const char* path, unsigned lockTimeoutMs);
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
