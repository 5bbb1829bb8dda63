#include "llib/gen/LCSVFileReader.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWriteFile.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned char kUTF8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUTF16LittleEndianMark[] = {0xFF, 0xFE};
constexpr unsigned char kUTF16BigEndianMark[] = {0xFE, 0xFF};
// Without a mark, a text is UTF-16 when at least one unit in this many is an ASCII
// character with its NUL byte on one side.
constexpr size_t kUTF16ASCIIShare = 8;
constexpr const char* kTemporaryNamePattern = "0XXXXXX";
constexpr unsigned kTemporaryCopyLockTimeoutMs = 500;
constexpr size_t kUTF16ChunkBytes = 2048;
constexpr size_t kUTF16ChunkUnits = kUTF16ChunkBytes / 2;
// A UTF-16 unit gives at most 3 bytes of UTF-8 (a surrogate pair 4 for its 2 units).
constexpr size_t kUTF8BytesPerUnit = 3;
constexpr char16_t kTab = u'\t';

// Converts a UTF-16 byte stream of either byte order into UTF-8 written to a file, chunk
// by chunk. A surrogate pair or a unit split by a chunk's end is completed from the next
// chunk, so no character is lost at chunk boundaries. NUL units are dropped.
class UTF16ToUTF8 {
public:
    UTF16ToUTF8(int target, bool bigEndian, bool tabsBecomeCommas)
        : m_out(target), m_bBigEndian(bigEndian), m_bTabsBecomeCommas(tabsBecomeCommas) {}

    // bytes may be fewer than a chunk, and odd.
    bool ConvertChunk(const unsigned char* bytes, size_t count);
    // Converts what the last chunk left over: an odd last byte is completed with a zero
    // byte, a lone high surrogate is dropped.
    bool Finish();

private:
    void TakeUnits(const unsigned char* bytes, size_t count);
    bool WriteUnits();
    // The first chunk decides: a tab before its first NUL unit makes the text tab-separated.
    void DecideOnTabs();
    char16_t Unit(unsigned char first, unsigned char second) const {
        return static_cast<char16_t>(m_bBigEndian ? first << 8 | second : second << 8 | first);
    }

    LWriteFileRef m_out;
    bool m_bBigEndian;
    bool m_bTabsBecomeCommas;
    bool m_bTabsDecided = false;
    bool m_bHasOddByte = false;
    unsigned char m_oddByte = 0;
    // A held high surrogate, the chunk's units and a terminating NUL.
    char16_t m_units[kUTF16ChunkUnits + 2] = {};
    size_t m_unitCount = 0;
};

void UTF16ToUTF8::TakeUnits(const unsigned char* bytes, size_t count) {
    size_t i = 0;
    if (m_bHasOddByte && count > 0) {
        m_units[m_unitCount++] = Unit(m_oddByte, bytes[0]);
        m_bHasOddByte = false;
        i = 1;
    }
    for (; i + 1 < count; i += 2)
        m_units[m_unitCount++] = Unit(bytes[i], bytes[i + 1]);
    if (i < count) {
        m_oddByte = bytes[i];
        m_bHasOddByte = true;
    }
}

void UTF16ToUTF8::DecideOnTabs() {
    if (m_bTabsDecided)
        return;
    m_bTabsDecided = true;
    if (!m_bTabsBecomeCommas)
        return;
    bool hasTab = false;
    for (size_t i = 0; i < m_unitCount && m_units[i] != 0 && !hasTab; ++i)
        hasTab = m_units[i] == kTab;
    m_bTabsBecomeCommas = hasTab;
}

bool UTF16ToUTF8::WriteUnits() {
    if (m_bTabsBecomeCommas)
        for (size_t i = 0; i < m_unitCount; ++i)
            if (m_units[i] == kTab)
                m_units[i] = u',';
    m_units[m_unitCount] = 0;
    // Each run between NUL units converts on its own.
    char utf8[kUTF8BytesPerUnit * (kUTF16ChunkUnits + 1) + 1];
    for (size_t start = 0; start < m_unitCount;) {
        LCopyUTF8FromUnicode(utf8, m_units + start, sizeof utf8);
        if (!m_out.WriteBytes(utf8, strlen(utf8)))
            return false;
        start += lstrlen(m_units + start) + 1;
    }
    m_unitCount = 0;
    return true;
}

bool UTF16ToUTF8::ConvertChunk(const unsigned char* bytes, size_t count) {
    TakeUnits(bytes, count);
    DecideOnTabs();
    char16_t held = 0;
    if (m_unitCount > 0 && LCharsetsIsHighSurrogate(m_units[m_unitCount - 1]))
        held = m_units[--m_unitCount];
    if (!WriteUnits())
        return false;
    if (held)
        m_units[m_unitCount++] = held;
    return true;
}

bool UTF16ToUTF8::Finish() {
    if (m_bHasOddByte) {
        m_units[m_unitCount++] = Unit(m_oddByte, 0);
        m_bHasOddByte = false;
    }
    DecideOnTabs();
    return WriteUnits();
}

// Where the text of a row stands as the field iterator reads it: only a field that
// starts with a double quote (after blanks) is quoted, and only inside it do commas and
// line ends belong to the field.
enum class FieldState {
    kStart,
    kUnquoted,
    kQuoted,
    kQuoteInQuoted, // a closing quote, or the first of a doubled one
    kAfterQuoted,   // what follows a closing quote is ignored up to the comma
};

FieldState Advance(FieldState state, char c) {
    switch (state) {
    case FieldState::kStart:
        if (c == '"')
            return FieldState::kQuoted;
        return c == ',' || LIsBlankByte(c) ? FieldState::kStart : FieldState::kUnquoted;
    case FieldState::kQuoted:
        return c == '"' ? FieldState::kQuoteInQuoted : FieldState::kQuoted;
    case FieldState::kQuoteInQuoted:
        if (c == '"')
            return FieldState::kQuoted;
        return c == ',' ? FieldState::kStart : FieldState::kAfterQuoted;
    case FieldState::kUnquoted:
    case FieldState::kAfterQuoted:
        break;
    }
    return c == ',' ? FieldState::kStart : state;
}

// The column (from 1) of the byte at offset in a row, counting the commas outside quotes.
int ColumnAt(const char* row, size_t offset) {
    int column = 1;
    FieldState state = FieldState::kStart;
    for (size_t i = 0; i < offset && row[i]; ++i) {
        if (row[i] == ',' && state != FieldState::kQuoted)
            ++column;
        state = Advance(state, row[i]);
    }
    return column;
}

// A character of ASCII text: a printable one, a tab or a line end.
bool IsTextASCII(unsigned char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

LCSVFileReader::LCSVFileReader(const char* path, unsigned lockTimeoutMs, LCSVEncoding encoding)
    : LCSVFileReader(path, lockTimeoutMs, kRowBufferSize, false, encoding) {}

LCSVFileReader::LCSVFileReader(const char* path, unsigned lockTimeoutMs, size_t rowBufferSize,
                               bool tabsBecomeCommas, LCSVEncoding encoding)
    : m_maxRowBytes(rowBufferSize - 1), m_bTabsBecomeCommas(tabsBecomeCommas) {
    m_row.GrowToSize(rowBufferSize);
    Open(path, lockTimeoutMs);
    if (m_descriptor < 0) {
        Fail(kLCSVReadCannotOpen);
        return;
    }
    if (encoding == kLCSVEncodingBytes)
        CheckByteOrderMark();
    else
        ChooseEncoding(encoding);
    Next();
}

LCSVFileReader::~LCSVFileReader() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    if (m_szTemporaryPath[0])
        unlink(m_szTemporaryPath);
}

void LCSVFileReader::Open(const char* path, unsigned lockTimeoutMs) {
    m_descriptor = LFileOpenForReading(path, lockTimeoutMs);
    m_pReader = std::make_unique<LReadFileBuffered>(m_descriptor);
}

void LCSVFileReader::Close() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    m_pReader = std::make_unique<LReadFileBuffered>(m_descriptor);
}

void LCSVFileReader::Fail(LCSVReadError error) {
    m_error = error;
    m_errorRow = m_rowCount + 1;
    m_row.Empty();
}

void LCSVFileReader::FailUndecodable(int row, int column) {
    Fail(kLCSVReadUndecodable);
    m_errorRow = row;
    m_errorColumn = column;
}

void LCSVFileReader::CheckByteOrderMark() {
    unsigned char mark[sizeof kUTF8Mark];
    size_t count = m_pReader->Read(mark, sizeof mark);
    if (count == sizeof kUTF8Mark && memcmp(mark, kUTF8Mark, sizeof kUTF8Mark) == 0)
        return;
    if (count >= sizeof kUTF16LittleEndianMark &&
        memcmp(mark, kUTF16LittleEndianMark, sizeof kUTF16LittleEndianMark) == 0) {
        ReadUTF16(sizeof kUTF16LittleEndianMark, false);
        return;
    }
    m_pReader->Seek64(0);
}

void LCSVFileReader::ChooseEncoding(LCSVEncoding asked) {
    unsigned char mark[sizeof kUTF8Mark];
    const size_t count = m_pReader->Read(mark, sizeof mark);
    auto starts = [&](const unsigned char* bytes, size_t length) {
        return count >= length && memcmp(mark, bytes, length) == 0;
    };
    const bool utf8Mark = starts(kUTF8Mark, sizeof kUTF8Mark);
    const bool littleMark = starts(kUTF16LittleEndianMark, sizeof kUTF16LittleEndianMark);
    const bool bigMark = starts(kUTF16BigEndianMark, sizeof kUTF16BigEndianMark);
    bool bigEndian = false;
    if (asked == kLCSVEncodingUTF16 || (asked == kLCSVEncodingAuto && (littleMark || bigMark))) {
        if (!littleMark && !bigMark)
            GuessUTF16ByteOrder(bigEndian);
        if (ReadUTF16(littleMark || bigMark ? sizeof kUTF16LittleEndianMark : 0,
                      bigMark || bigEndian))
            m_pRowDecoder = std::make_unique<LTextDecoder>(kLTextEncodingUTF8);
        return;
    }
    m_textStart = (asked == kLCSVEncodingUTF8 || asked == kLCSVEncodingAuto) && utf8Mark
                      ? sizeof kUTF8Mark
                      : 0;
    if (asked == kLCSVEncodingAuto && !utf8Mark && GuessUTF16ByteOrder(bigEndian)) {
        if (ReadUTF16(0, bigEndian))
            m_pRowDecoder = std::make_unique<LTextDecoder>(kLTextEncodingUTF8);
        return;
    }
    m_encoding = asked == kLCSVEncodingShiftJIS ? kLTextEncodingShiftJIS : kLTextEncodingUTF8;
    Rewind();
    if (asked == kLCSVEncodingAuto && !utf8Mark)
        DecideFromRows();
    if (m_error == kLCSVReadOK)
        m_pRowDecoder = std::make_unique<LTextDecoder>(m_encoding);
}

bool LCSVFileReader::GuessUTF16ByteOrder(bool& bigEndian) {
    // Units of an ASCII character with its NUL byte first (big-endian) or second, and the
    // line ends among them.
    size_t units = 0, big = 0, little = 0, bigLineEnds = 0, littleLineEnds = 0;
    m_pReader->Seek64(0);
    unsigned char chunk[kUTF16ChunkBytes];
    for (size_t count; (count = m_pReader->Read(chunk, sizeof chunk)) > 1;) {
        for (size_t i = 0; i + 1 < count; i += 2, ++units) {
            if (chunk[i] == 0 && IsTextASCII(chunk[i + 1])) {
                ++big;
                bigLineEnds += chunk[i + 1] == '\n' || chunk[i + 1] == '\r';
            } else if (chunk[i + 1] == 0 && IsTextASCII(chunk[i])) {
                ++little;
                littleLineEnds += chunk[i] == '\n' || chunk[i] == '\r';
            }
        }
    }
    m_pReader->Seek64(0);
    bigEndian = big > little;
    const size_t side = bigEndian ? big : little;
    const size_t other = bigEndian ? little : big;
    const size_t lineEnds = bigEndian ? bigLineEnds : littleLineEnds;
    return lineEnds > 0 && side * kUTF16ASCIIShare >= units && side > 2 * other;
}

void LCSVFileReader::DecideFromRows() {
    struct Place {
        int row = 0, column = 0;
    } notUTF8, notShiftJIS;
    int utf8Rows = 0, otherRows = 0;
    LTextDecoder shiftJIS(kLTextEncodingShiftJIS);
    for (m_row.Empty(); ReadRow(); m_row.Empty()) {
        ++m_rowCount;
        const char* row = m_row.c_str();
        const size_t length = m_row.GetLength();
        const size_t bad = LUTF8InvalidOffset(row, length);
        if (bad < length) {
            ++otherRows;
            if (!notUTF8.row)
                notUTF8 = {m_rowCount, ColumnAt(row, bad)};
        } else if (!LCharsetsIsASCII(row, length)) {
            ++utf8Rows;
        }
        size_t shiftJISBad = 0;
        if (!notShiftJIS.row && !shiftJIS.Decode(row, length, m_decoded, &shiftJISBad))
            notShiftJIS = {m_rowCount, ColumnAt(row, shiftJISBad)};
    }
    // A row that could not be read at all is met again by the reading itself.
    m_error = kLCSVReadOK;
    m_rowCount = 0;
    Rewind();
    if (otherRows == 0)
        return;
    if (utf8Rows > otherRows) {
        FailUndecodable(notUTF8.row, notUTF8.column);
        return;
    }
    m_encoding = kLTextEncodingShiftJIS;
    if (notShiftJIS.row)
        FailUndecodable(notShiftJIS.row, notShiftJIS.column);
}

void LCSVFileReader::Rewind() {
    m_pReader->Seek64(m_textStart);
    m_bHasPushedBackByte = false;
    m_row.Empty();
}

bool LCSVFileReader::ReadUTF16(uint64_t start, bool bigEndian) {
    m_encoding = bigEndian ? kLTextEncodingUTF16BE : kLTextEncodingUTF16LE;
    if (!ReadFromUTF8Copy(start, bigEndian)) {
        Fail(kLCSVReadConversionFailed);
        return false;
    }
    return true;
}

bool LCSVFileReader::ReadFromUTF8Copy(uint64_t start, bool bigEndian) {
    char folder[kLFixedBufferSize];
    LFile::GetTempFolder(folder);
    if (!LFile::MakeFilePathWhole(m_szTemporaryPath, folder, kTemporaryNamePattern, ""))
        return false;
    int copy = mkostemp(m_szTemporaryPath, O_CLOEXEC);
    if (copy < 0) {
        m_szTemporaryPath[0] = 0;
        return false;
    }
    m_pReader->Seek64(start);
    bool converted = flock(copy, LOCK_EX | LOCK_NB) == 0;
    UTF16ToUTF8 converter(copy, bigEndian, m_bTabsBecomeCommas);
    unsigned char chunk[kUTF16ChunkBytes];
    while (converted) {
        size_t count = m_pReader->Read(chunk, sizeof chunk);
        if (count == 0)
            break;
        converted = converter.ConvertChunk(chunk, count);
    }
    converted = converted && converter.Finish();
    close(copy);
    Close();
    if (!converted)
        return false;
    Open(m_szTemporaryPath, kTemporaryCopyLockTimeoutMs);
    return m_descriptor >= 0;
}

void LCSVFileReader::Next() {
    m_row.Empty();
    if (m_error != kLCSVReadOK || !ReadRow())
        return;
    ++m_rowCount;
    if (m_pRowDecoder)
        DecodeRow();
}

bool LCSVFileReader::DecodeRow() {
    const char* row = m_row.c_str();
    const size_t length = m_row.GetLength();
    if (m_pRowDecoder->GetEncoding() == kLTextEncodingUTF8) {
        const size_t bad = LUTF8InvalidOffset(row, length);
        if (bad < length)
            FailUndecodable(m_rowCount, ColumnAt(row, bad));
        return bad == length;
    }
    size_t bad = 0;
    if (!m_pRowDecoder->Decode(row, length, m_decoded, &bad)) {
        FailUndecodable(m_rowCount, ColumnAt(row, bad));
        return false;
    }
    if (m_decoded.GetLength() > m_maxRowBytes) {
        --m_rowCount;
        Fail(kLCSVReadRowTooLong);
        return false;
    }
    std::swap(m_row, m_decoded);
    return true;
}

bool LCSVFileReader::ReadByte(char& c) {
    if (m_bHasPushedBackByte) {
        m_bHasPushedBackByte = false;
        c = m_pushedBackByte;
        return true;
    }
    return m_pReader->Read(&c, 1) == 1;
}

void LCSVFileReader::PushBackByte(char c) {
    m_pushedBackByte = c;
    m_bHasPushedBackByte = true;
}

bool LCSVFileReader::ReadRow() {
    FieldState state = FieldState::kStart;
    for (;;) {
        char c;
        if (!ReadByte(c)) {
            if (state == FieldState::kQuoted) {
                Fail(kLCSVReadUnclosedQuote);
                return false;
            }
            return !m_row.IsEmpty();
        }
        if (c == 0)
            continue;
        bool lineEnd = c == '\n' || c == '\r';
        if (lineEnd && state != FieldState::kQuoted) {
            // CR LF is one line end.
            if (c == '\r' && ReadByte(c) && c != '\n')
                PushBackByte(c);
            if (m_row.IsEmpty())
                continue;
            return true;
        }
        if (m_row.GetLength() >= m_maxRowBytes) {
            Fail(kLCSVReadRowTooLong);
            return false;
        }
        m_row.Append(c);
        if (!lineEnd)
            state = Advance(state, c);
    }
}

ExcelCSVFileReader::ExcelCSVFileReader(const char* path, unsigned lockTimeoutMs,
                                       LCSVEncoding encoding)
    : LCSVFileReader(path, lockTimeoutMs, kRowBufferSize, true, encoding) {}

LCSVReaderRow::LCSVReaderRow(const LCSVFileReader& reader) : m_fields(reader.GetRow()) {}

void LCSVReaderRow::GetCol(char* out) {
    const LStringLongTemplate<char>& field = m_fields.GetItem();
    LCharsetsCopyCut(out, kLFixedBufferSize, field.c_str(), field.GetLength());
    m_fields.Next();
}

void LCSVReaderRow::GetCol(LStringLongTemplate<char>& out) {
    out = m_fields.GetItem();
    m_fields.Next();
}
