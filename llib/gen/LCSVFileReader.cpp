/*
 * Reads a CSV file row by row and stops for good at the first error. The constructor opens the
 * file, settles the encoding and the separator, which may take several passes that each end in a
 * rewind, and reads the first row. Bytes pass from the buffered reader, or from a UTF-16 stream
 * over it, through ReadByte to ReadRow, which gathers a row in m_row; Next then counts the row and
 * has it decoded or checked. LCSVReaderRow splits the reader's current row into fields, one per
 * GetCol call.
 */
#include "llib/gen/LCSVFileReader.h"

#include "llib/gen/LCSVRowWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

constexpr unsigned char kUTF8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUTF16LittleEndianMark[] = {0xFF, 0xFE};
constexpr unsigned char kUTF16BigEndianMark[] = {0xFE, 0xFF};
// Without a mark, a text is UTF-16 when at least one unit in this many is an ASCII
// character with its NUL byte on one side.
constexpr size_t kUTF16ASCIIShare = 8;
constexpr size_t kUTF16ChunkBytes = 2048;

// A character of ASCII text: a printable one, a tab or a line end.
bool IsTextASCII(unsigned char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

LCSVFileReader::LCSVFileReader(const char* path, unsigned lockTimeoutMs, LCSVEncoding encoding)
    : LCSVFileReader(path, lockTimeoutMs, kRowBufferSize, ',', encoding) {}

LCSVFileReader::LCSVFileReader(const char* path, unsigned lockTimeoutMs, size_t rowBufferSize,
                               char separator, LCSVEncoding encoding)
    : m_maxRowBytes(rowBufferSize - 1), m_askedSeparator(separator) {
    m_row.GrowToSize(rowBufferSize);
    Open(path, lockTimeoutMs);
    if (m_descriptor < 0) {
        Fail(kLCSVReadCannotOpen);
        return;
    }
    // In this mode no row decoder is made, so Next hands rows on without checking their encoding.
    if (encoding == kLCSVEncodingBytes)
        CheckByteOrderMark();
    else
        ChooseEncoding(encoding);
    // The first row is ready once the constructor returns.
    Next();
}

LCSVFileReader::~LCSVFileReader() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

void LCSVFileReader::Open(const char* path, unsigned lockTimeoutMs) {
    m_descriptor = LFileOpenForReading(path, lockTimeoutMs);
    m_pReader = std::make_unique<LReadFileBuffered>(m_descriptor);
}

// m_rowCount rises after a row has been read, so the failing row is the one after it.
void LCSVFileReader::Fail(LCSVReadError error) {
    FailAt(error, m_rowCount + 1, 0);
}

void LCSVFileReader::FailAt(LCSVReadError error, int row, int column) {
    m_error = error;
    m_errorRow = row;
    m_errorColumn = column;
    m_row.Empty();
}

void LCSVFileReader::CheckByteOrderMark() {
    unsigned char mark[sizeof kUTF8Mark];
    size_t count = m_pReader->Read(mark, sizeof mark);
    if (count == sizeof kUTF8Mark && memcmp(mark, kUTF8Mark, sizeof kUTF8Mark) == 0)
        m_textStart = sizeof kUTF8Mark;
    else if (count >= sizeof kUTF16LittleEndianMark &&
             memcmp(mark, kUTF16LittleEndianMark, sizeof kUTF16LittleEndianMark) == 0)
        ReadUTF16(sizeof kUTF16LittleEndianMark, false);
    DecideSeparator();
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
    // In automatic mode a mark settles it; the guess, which reads through the whole file, runs
    // just when no mark is found.
    const bool utf16 = asked == kLCSVEncodingUTF16 ||
                       (asked == kLCSVEncodingAuto &&
                        (littleMark || bigMark || (!utf8Mark && GuessUTF16ByteOrder(bigEndian))));
    if (utf16) {
        // The answer is ignored because UTF-16 was asked for; the byte order is what counts,
        // little-endian on a tie.
        if (!littleMark && !bigMark && asked == kLCSVEncodingUTF16)
            GuessUTF16ByteOrder(bigEndian);
        ReadUTF16(littleMark || bigMark ? sizeof kUTF16LittleEndianMark : 0, bigMark || bigEndian);
    } else {
        m_textStart = asked != kLCSVEncodingShiftJIS && utf8Mark ? sizeof kUTF8Mark : 0;
        m_encoding = asked == kLCSVEncodingShiftJIS ? kLTextEncodingShiftJIS : kLTextEncodingUTF8;
    }
    DecideSeparator();
    // Comes after DecideSeparator, because the tally needs the separator to find columns.
    if (asked == kLCSVEncodingAuto && !utf16 && !utf8Mark)
        DecideFromRows();
    // Made last, since the rows may have changed m_encoding. A UTF-16 stream already delivers
    // UTF-8, so its rows are checked as that.
    if (m_error == kLCSVReadOK)
        m_pRowDecoder = std::make_unique<LTextDecoder>(utf16 ? kLTextEncodingUTF8 : m_encoding);
}

bool LCSVFileReader::GuessUTF16ByteOrder(bool& bigEndian) {
    // Units of an ASCII character with its NUL byte first (big-endian) or second, and the
    // line ends among them.
    size_t units = 0, big = 0, little = 0, bigLineEnds = 0, littleLineEnds = 0;
    m_pReader->Seek64(0);
    unsigned char chunk[kUTF16ChunkBytes];
    for (size_t count; (count = m_pReader->Read(chunk, sizeof chunk)) > 1;) {
        for (size_t i = 0; i + 1 < count; i += 2, ++units) {
            // A unit can count for the wrong side: U+3000, the ideographic space, is 00 30 in
            // little-endian order and looks like a big-endian '0'. Hence the test below tolerates
            // some units on the other side.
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
    // A hundred little-endian units of kanji with two line ends as their only ASCII give side 2
    // and other 0: 2 * 8 falls short of 100, but no line end stands on the other side, so they
    // pass as UTF-16.
    const size_t side = bigEndian ? big : little;
    const size_t other = bigEndian ? little : big;
    const size_t lineEnds = bigEndian ? bigLineEnds : littleLineEnds;
    const size_t otherLineEnds = bigEndian ? littleLineEnds : bigLineEnds;
    // Text of kanji holds few ASCII characters, but its line ends all stand on one side: a
    // file of 8-bit text holds no NUL byte beside a line end.
    return lineEnds > 0 && side > 2 * other &&
           (side * kUTF16ASCIIShare >= units || otherLineEnds == 0);
}

void LCSVFileReader::ReadUTF16(uint64_t start, bool bigEndian) {
    m_encoding = bigEndian ? kLTextEncodingUTF16BE : kLTextEncodingUTF16LE;
    m_pUTF16 = std::make_unique<LUTF16TextStream>(*m_pReader, start, bigEndian);
}

void LCSVFileReader::DecideSeparator() {
    m_separator = m_askedSeparator;
    if (!m_separator) {
        size_t commas = 0, tabs = 0;
        // ReadRow follows quotes with a separator, so the comma serves while counting.
        m_separator = ',';
        Rewind();
        for (; ReadRow(); m_row.Empty()) {
            const LCSVRowShape shape = LCSVShapeOf(m_row.c_str(), ',');
            commas += shape.separators;
            tabs += shape.tabsOutsideQuotes;
        }
        // A row that could not be read is met again by the reading itself.
        m_error = kLCSVReadOK;
        m_errorRow = 0;
        // One tab outside quotes outweighs the commas: a text with 40 commas and 1 tab is split at
        // tabs.
        m_separator = tabs ? '\t' : commas ? ',' : kLCSVNoSeparator;
    }
    Rewind();
}

void LCSVFileReader::DecideFromRows() {
    LCSVEncodingTally tally(m_separator);
    // Rows go in undecoded. m_rowCount is borrowed for their numbers and set back to 0 below, or
    // Next would count on from it.
    for (; ReadRow(); m_row.Empty())
        tally.AddRow(++m_rowCount, m_row.c_str(), m_row.GetLength());
    // A row that could not be read at all is met again by the reading itself.
    m_error = kLCSVReadOK;
    m_errorRow = 0;
    m_rowCount = 0;
    Rewind();
    // The error was cleared before this point because FailAt may now set it for the verdict.
    const LCSVEncodingVerdict verdict = tally.Decide();
    m_encodingReport = tally.GetReport();
    const int row = m_encodingReport.row, column = m_encodingReport.column;
    switch (verdict) {
    case LCSVEncodingVerdict::kUTF8:
        break;
    case LCSVEncodingVerdict::kShiftJIS:
        m_encoding = kLTextEncodingShiftJIS;
        break;
    case LCSVEncodingVerdict::kNeither:
        FailAt(kLCSVReadUndecodable, row, column);
        break;
    case LCSVEncodingVerdict::kMixed:
        FailAt(kLCSVReadMixedEncodings, row, column);
        break;
    case LCSVEncodingVerdict::kTwoReadings:
        FailAt(kLCSVReadTwoReadings, row, column);
        break;
    }
}

void LCSVFileReader::Rewind() {
    if (m_pUTF16)
        m_pUTF16->Rewind();
    else
        m_pReader->Seek64(m_textStart);
    // A byte pushed back before the rewind would otherwise come first in the text read again.
    m_bHasPushedBackByte = false;
    m_row.Empty();
}

// ReadRow skips blank lines, so an empty row after this means the end of the text or an error;
// m_error tells which.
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
            FailAt(kLCSVReadUndecodable, m_rowCount, LCSVColumnAt(row, bad, m_separator));
        return bad == length;
    }
    size_t bad = 0;
    if (!m_pRowDecoder->Decode(row, length, m_decoded, &bad)) {
        // The offset is one into the undecoded row, so the column is counted there.
        FailAt(kLCSVReadUndecodable, m_rowCount, LCSVColumnAt(row, bad, m_separator));
        return false;
    }
    // Decoding can lengthen a row past the limit ReadRow kept: a half-width katakana is one byte
    // in Shift_JIS and three in UTF-8.
    if (m_decoded.GetLength() > m_maxRowBytes) {
        FailAt(kLCSVReadRowTooLong, m_rowCount, 0);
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
    if (m_pUTF16)
        return m_pUTF16->ReadByte(c);
    return m_pReader->Read(&c, 1) == 1;
}

// Holds a single byte, enough for the one ReadRow looks at after a CR.
void LCSVFileReader::PushBackByte(char c) {
    m_pushedBackByte = c;
    m_bHasPushedBackByte = true;
}

// Appends to m_row, which the caller has emptied. True means a row of at least one byte; false
// means the end or, with m_error set, a failure.
bool LCSVFileReader::ReadRow() {
    LCSVRowWalk walk(m_separator);
    for (;;) {
        char c;
        if (!ReadByte(c)) {
            if (walk.IsInQuotes()) {
                Fail(kLCSVReadUnclosedQuote);
                return false;
            }
            // A last row without a line end still counts; the next call finds m_row empty and
            // returns false.
            return !m_row.IsEmpty();
        }
        if (c == 0)
            continue;
        bool lineEnd = c == '\n' || c == '\r';
        if (lineEnd && !walk.IsInQuotes()) {
            // CR LF is one line end.
            if (c == '\r' && ReadByte(c) && c != '\n')
                PushBackByte(c);
            // Blank lines give no row and are left out of row numbers.
            if (m_row.IsEmpty())
                continue;
            return true;
        }
        // Tested before the append, so a row of exactly m_maxRowBytes still fits.
        if (m_row.GetLength() >= m_maxRowBytes) {
            Fail(kLCSVReadRowTooLong);
            return false;
        }
        m_row.Append(c);
        if (!lineEnd)
            walk.Advance(c);
    }
}

// A separator of 0 makes DecideSeparator choose one from the text.
ExcelCSVFileReader::ExcelCSVFileReader(const char* path, unsigned lockTimeoutMs,
                                       LCSVEncoding encoding, char separator)
    : LCSVFileReader(path, lockTimeoutMs, kRowBufferSize, separator, encoding) {}

LCSVReaderRow::LCSVReaderRow(const LCSVFileReader& reader)
    : m_fields(reader.GetRow(), reader.GetSeparator()) {}

// Each call takes the next field; out needs room for kLFixedBufferSize bytes.
void LCSVReaderRow::GetCol(char* out) {
    const LStringLongTemplate<char>& field = m_fields.GetItem();
    LCharsetsCopyCut(out, kLFixedBufferSize, field.c_str(), field.GetLength());
    m_fields.Next();
}

void LCSVReaderRow::GetCol(LStringLongTemplate<char>& out) {
    out = m_fields.GetItem();
    m_fields.Next();
}
