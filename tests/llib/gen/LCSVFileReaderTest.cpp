/*
 * Writes byte strings to files in a temporary home, reads them back through the plain and the
 * spreadsheet reader, and compares rows, errors, encodings and separators. A reader stands on its
 * first row once it is constructed; callers loop while IsRowValid, split the row with
 * LCSVReaderRow, then call Next. The reason reading ended is asked after the loop, because a file
 * can deliver rows and then fail. The last test also watches the file's lock and the caches folder
 * while a reader is alive.
 */
#include "llib/gen/LCSVFileReader.h"
#include "llib/gen/LFileLock.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/common/TextEncodings.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

using Fields = std::vector<std::string>;
using Rows = std::vector<Fields>;
using tallion_test::Encoded;
using tallion_test::WriteFileBytes;

// Builds the file byte by byte, so the result does not depend on the machine's byte order. The
// mark FF FE comes first, then the low byte of each unit before the high one: "x", 0x0078, becomes
// 78 00.
std::string UTF16LittleEndianFile(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that does not exist gives an empty list, so a test that expects no names also
    // passes when the folder was never made.
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(directory);
    }
    return names;
}

// Tells whether anyone holds a lock on the file. A flock lock belongs to the open file
// description, so this fresh open conflicts with a reader's lock even within one process. LOCK_NB
// makes the call fail at once instead of waiting for a reader that the same thread owns. Closing
// the descriptor drops the lock again, and a file that cannot be opened counts as not lockable.
bool CanLockExclusively(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool locked = descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (descriptor >= 0)
        close(descriptor);
    return locked;
}

// Gives each test a temporary home, numbered input files in it, and one routine that reads a whole
// file with either reader.
class LCSVFileReaderTest : public tallion_test::TestWithTemporaryHome {
protected:
    template <class Reader>
    static Reader MakeReader(const std::string& path, LCSVEncoding encoding, char separator) {
        // The choice has to be made at compile time, since the call with a separator is meant for
        // the spreadsheet reader alone. The reader is built directly in the caller's variable, so
        // its type need not be copyable or movable.
        if constexpr (std::is_same_v<Reader, ExcelCSVFileReader>) {
            return Reader(path.c_str(), 100, encoding, separator);
        } else {
            (void)separator;
            return Reader(path.c_str(), 100, encoding);
        }
    }

    // The counter gives each call a new name, so one test can write many files without overwriting
    // one that is still in use.
    std::string Fixture(const std::string& bytes) {
        std::string path = Home().Path("f" + std::to_string(m_count++) + ".csv");
        WriteFileBytes(path, bytes);
        return path;
    }

    std::string TempFolder() const { return Home().Path(".cache/Tallion"); }

    // Collects the fields of the rows a reader delivers. By default the plain reader is used and
    // the bytes are taken as they are. The separator reaches only the spreadsheet reader, where 0
    // lets the reader decide. Rows read before an error are returned as well, so callers can check
    // both.
    template <class Reader = LCSVFileReader>
    Rows ReadAll(const std::string& path, LCSVReadError* pError = nullptr,
                 LCSVEncoding encoding = kLCSVEncodingBytes, char separator = 0) {
        Rows rows;
        Reader reader = MakeReader<Reader>(path, encoding, separator);
        for (; reader.IsRowValid(); reader.Next()) {
            Fields fields;
            // The row object is a cursor over the reader's current row, and GetCol moves it on by
            // one field. It is made anew for each row, before Next moves the reader. A row of
            // spaces is finished at once and adds an empty list of fields.
            for (LCSVReaderRow row(reader); !row.IsFinished();) {
                LStringLongTemplate<char> field;
                row.GetCol(field);
                fields.push_back(field.c_str());
            }
            rows.push_back(fields);
        }
        // Asked only now, because an error such as an unclosed quote turns up when reading gets to
        // it, perhaps after several good rows.
        if (pError)
            *pError = reader.GetError();
        return rows;
    }

private:
    int m_count = 0;
};

TEST_F(LCSVFileReaderTest, RowsAndFields) {
    struct Case {
        std::string bytes;
        Rows rows;
    };
    // Some rules these cases fix: text between a closing quote and the next comma is dropped, so
    // "abc"xyz gives abc. An empty line is no row, but a line of spaces is a row without fields.
    // CR, LF and CRLF each end a row. Zero bytes are left out. The UTF-8 mark is removed, while FE
    // FF stays in the first field, as this reading does not decode the bytes.
    const Case cases[] = {
        {"a,\"b,c\",d", {{"a", "b,c", "d"}}},
        {"\"He said \"\"hi\"\"\",x", {{"He said \"hi\"", "x"}}},
        {"\"abc\"xyz,next", {{"abc", "next"}}},
        {"a ,  b", {{"a", "b"}}},
        {"a\n\nb\n", {{"a"}, {"b"}}},
        {"a\r\nb\rc\r\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a\n   \nb", {{"a"}, {}, {"b"}}},
        {"\xEF\xBB\xBFx,y\n", {{"x", "y"}}},
        {"\xFE\xFF"
         "a,b",
         {{"\xFE\xFF"
           "a",
           "b"}}},
        {std::string("a\0b,c", 5), {{"ab", "c"}}},
        {"", {}},
        // Line breaks inside a quoted field stay in it, as they were written.
        {"1,\"line one\nline two\",x\r\n2,y\r\n", {{"1", "line one\nline two", "x"}, {"2", "y"}}},
        {"\"a\"\"\r\n\r\nb\"\r\nc", {{"a\"\r\n\r\nb"}, {"c"}}},
        {"k, \"\n\",v\n", {{"k", "\n", "v"}}},
        // Only a field that starts with a quote is quoted.
        {"5\" pipe,x\ny", {{"5\" pipe", "x"}, {"y"}}},
        {"\"a\"b\"c,d\ne", {{"a", "d"}, {"e"}}},
    };
    for (const Case& c : cases) {
        // Starts with a value other than the expected one, so the check below proves that the
        // reader reported success itself.
        LCSVReadError error = kLCSVReadCannotOpen;
        EXPECT_EQ(ReadAll(Fixture(c.bytes), &error), c.rows) << c.bytes;
        EXPECT_EQ(error, kLCSVReadOK) << c.bytes;
    }
}

TEST_F(LCSVFileReaderTest, ReadingStopsWithAnErrorInsteadOfCuttingOrSwallowingRows) {
    // One byte of the row buffer is kept for the terminator, so a row of the buffer size less 1 is
    // the longest that fits. The two readers have their own limits.
    std::string longest(LCSVFileReader::kRowBufferSize - 1, 'x');
    std::string longestExcel(ExcelCSVFileReader::kRowBufferSize - 1, 'x');
    // Either half fits alone, but two halves with a line break and the quotes exceed the limit.
    std::string half(LCSVFileReader::kRowBufferSize / 2, 'x');
    struct Case {
        std::string bytes;
        Rows rows;
        LCSVReadError error;
        bool excel = false;
    };
    // Rows before the failing one are kept and nothing after it is read: "a" is delivered, while
    // "b" after a row that is too long is not. An open quote takes the following lines into its
    // field, so the "b" there is no row either. In the case of three quotes the first opens the
    // field and the other two stand for one quote character, which leaves none to close it.
    const Case cases[] = {
        {"a\n" + longest + "\nb", {{"a"}, {longest}, {"b"}}, kLCSVReadOK},
        {"a\n" + longest + "y\nb", {{"a"}}, kLCSVReadRowTooLong},
        {longestExcel + "\nb", {{longestExcel}, {"b"}}, kLCSVReadOK, true},
        {longestExcel + "y", {}, kLCSVReadRowTooLong, true},
        // The limit holds for the lines of a row together.
        {"\"" + half + "\n" + half + "\"", {}, kLCSVReadRowTooLong},
        {"a\n\"open\nb\n", {{"a"}}, kLCSVReadUnclosedQuote},
        {"\"\"\"", {}, kLCSVReadUnclosedQuote},
    };
    for (const Case& c : cases) {
        std::string path = Fixture(c.bytes);
        LCSVReadError error = kLCSVReadOK;
        Rows rows = c.excel ? ReadAll<ExcelCSVFileReader>(path, &error) : ReadAll(path, &error);
        // Only the start of the bytes is printed, as some cases fill a whole row buffer.
        EXPECT_EQ(rows, c.rows) << c.bytes.substr(0, 20);
        EXPECT_EQ(error, c.error) << c.bytes.substr(0, 20);
    }

    // A reader whose file is missing can still be called: it has no valid row, its row text is an
    // empty string rather than null, and Next changes nothing.
    LCSVFileReader reader(Home().Path("missing.csv").c_str(), 100);
    EXPECT_FALSE(reader.IsRowValid());
    EXPECT_STREQ(reader.GetRow(), "");
    EXPECT_EQ(reader.GetError(), kLCSVReadCannotOpen);
    reader.Next();
    EXPECT_FALSE(reader.IsRowValid());
}

TEST_F(LCSVFileReaderTest, FieldCopiedIntoAFixedBufferIsCutAtAWholeCharacter) {
    // 258 bytes, then a 3-byte character that does not fit the 259 bytes left.
    std::string field = std::string(258, 'a') + "\xE3\x81\x82" + "z";
    std::string path = Fixture("\"" + field + "\",second,third,fourth\n");
    LCSVFileReader reader(path.c_str(), 100);
    LCSVReaderRow row(reader);
    char buffer[kLFixedBufferSize];
    // The cut shortens only the copy. 258 bytes and a 3-byte character make 261, over the 259
    // available, so the whole character is left out. The cursor still moves past the complete
    // field, which is why the next SkipCol skips "second" and not the rest of this one.
    row.GetCol(buffer);
    EXPECT_EQ(std::string(buffer), std::string(258, 'a'));
    row.SkipCol();
    LStringLongTemplate<char> text("old");
    row.GetCol(text);
    EXPECT_STREQ(text.c_str(), "third");
    row.GetCol(buffer);
    EXPECT_STREQ(buffer, "fourth");
    EXPECT_TRUE(row.IsFinished());
    // Reading past the last field gives an empty string, so "fourth" does not stay in the buffer.
    row.GetCol(buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(LCSVFileReaderTest, UTF16FilesAreReadAsUTF8WithoutACopy) {
    // A surrogate pair split by the end of the first 2,048-byte block.
    std::u16string filler(1023 - 2, u'x');
    // Counted after the mark, "a," and the filler are 1,023 units or 2,046 bytes. The first half
    // of the pair takes the last 2 bytes of the block and the second half opens the next one, so
    // the converter has to carry the first half over.
    std::u16string text = u"a," + filler + u"\U0001F600,z\r\n名前,\"数\n量\"\r\n";
    struct Case {
        std::string bytes;
        Rows rows;
        bool excel = false;
    };
    // The same "x", tab, "y" stays one field in the plain reader and becomes two in the
    // spreadsheet reader, where the comma in "1,5" is then ordinary text. The text with a zero
    // unit is given its length, as it would otherwise end at that unit.
    const Case cases[] = {
        {UTF16LittleEndianFile(text),
         {{"a", std::string(filler.size(), 'x') + "\xF0\x9F\x98\x80", "z"}, {"名前", "数\n量"}}},
        {UTF16LittleEndianFile(u"x\ty\r\n"), {{"x\ty"}}},
        {UTF16LittleEndianFile(u"x\ty\r\n1,5\t2"), {{"x", "y"}, {"1,5", "2"}}, true},
        {UTF16LittleEndianFile(std::u16string(u"a\0b,c", 5)), {{"ab", "c"}}},
        // An odd last byte is a unit of its own.
        {UTF16LittleEndianFile(u"a,") + "b", {{"a", "b"}}},
        {UTF16LittleEndianFile(u""), {}},
    };
    for (const Case& c : cases) {
        std::string path = Fixture(c.bytes);
        LCSVReadError error = kLCSVReadCannotOpen;
        Rows rows = c.excel ? ReadAll<ExcelCSVFileReader>(path, &error) : ReadAll(path, &error);
        EXPECT_EQ(rows, c.rows) << c.bytes.substr(0, 20);
        EXPECT_EQ(error, kLCSVReadOK);
        // Looks after the reader is gone, so a temporary file left behind would show.
        EXPECT_TRUE(FolderNames(TempFolder()).empty());
    }
}

// What a file is read as, from its bytes alone or as asked, and where a file that does not
// decode stops: the row and column of its first character that does not decode are named;
// read as asked, the rows before it are delivered, decided from the bytes, none is (nor
// is an encoding decided).
TEST_F(LCSVFileReaderTest, EncodingsAreDecidedFromTheWholeFile) {
    // Mixes half-width katakana with characters such as ㈱, 髙 and ① that CP932 has beyond the basic
    // Shift_JIS set, and puts a comma inside quotes. A decoder that knows only the basic set would
    // fail here.
    const std::string text = "名前,ﾃｽﾄ\r\n㈱髙島屋,\"①～,〒\"\r\n";
    const Rows rows = {{"名前", "ﾃｽﾄ"}, {"㈱髙島屋", "①～,〒"}};
    // Encoding to UTF-16 with a named byte order adds no mark, so it is put in front by hand; the
    // cases without a mark use the encoded text alone.
    const std::string bigMarked = "\xFE\xFF" + Encoded(text, "UTF-16BE");
    const std::string kanji = "取引先名,住所\r\n山田商事株式会社東京本店営業第二部,"
                              "東京都千代田区丸の内二丁目三番四号山田ビル四階\r\n";
    const Rows kanjiRows = {
        {"取引先名", "住所"},
        {"山田商事株式会社東京本店営業第二部", "東京都千代田区丸の内二丁目三番四号山田ビル四階"}};
    // "asked" is the encoding requested and "read" the one the reader must report. Error rows and
    // columns count from 1; column 0 means that the row as a whole is named, as for mixed
    // encodings. Where the encoding is left undecided, the expected report is UTF-8.
    struct Case {
        const char* title;
        std::string bytes;
        LCSVEncoding asked;
        Rows rows;
        LTextEncoding read;
        LCSVReadError error = kLCSVReadOK;
        int errorRow = 0, errorColumn = 0;
    };
    // How some positions come about: in the row "a,b",c, the quoted comma does not count, so the
    // stray byte 81, a lead byte with nothing after it, is in column 3. With a UTF-8 header over
    // two Shift_JIS rows, the header is the odd one out and row 1 is named. "é" is the bytes C3
    // A9, which are also the half-width katakana ﾃ and ｩ, so a row holding just that beside ASCII
    // can be read both ways.
    const Case cases[] = {
        {"Shift_JIS", Encoded(text, "CP932"), kLCSVEncodingAuto, rows, kLTextEncodingShiftJIS},
        {"UTF-8", text, kLCSVEncodingAuto, rows, kLTextEncodingUTF8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, kLCSVEncodingAuto, rows, kLTextEncodingUTF8},
        {"UTF-16 big-endian with its mark", bigMarked, kLCSVEncodingAuto, rows,
         kLTextEncodingUTF16BE},
        {"UTF-16 big-endian without a mark", Encoded(text, "UTF-16BE"), kLCSVEncodingAuto, rows,
         kLTextEncodingUTF16BE},
        {"UTF-16 little-endian without a mark", Encoded(text, "UTF-16LE"), kLCSVEncodingAuto, rows,
         kLTextEncodingUTF16LE},
        {"UTF-16 asked, no mark", Encoded(text, "UTF-16BE"), kLCSVEncodingUTF16, rows,
         kLTextEncodingUTF16BE},
        {"Shift_JIS asked", Encoded(text, "CP932"), kLCSVEncodingShiftJIS, rows,
         kLTextEncodingShiftJIS},
        {"empty", "", kLCSVEncodingAuto, {}, kLTextEncodingUTF8},
        {"a lone lead byte at the end",
         Encoded("名前,メモ\r\n佐藤,a", "CP932") + "\x81",
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadUndecodable,
         2,
         2},
        {"a comma in quotes is no column",
         Encoded("名前\r\n\"a,b\",c,", "CP932") + "\x81",
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadUndecodable,
         2,
         3},
        // Rows of two encodings: the row that stands out is named.
        {"a UTF-8 file with one Shift_JIS row",
         "名前,メモ\n佐藤,a\n" + Encoded("鈴木,b", "CP932") + "\n高橋,c\n",
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadMixedEncodings,
         3,
         0},
        {"a UTF-8 header over Shift_JIS rows",
         "名前,メモ\n" + Encoded("鈴木,b\n高橋,c\n", "CP932"),
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadMixedEncodings,
         1,
         0},
        // UTF-8 text whose bytes decode as Shift_JIS too ("菴占陸" for "佐藤") is UTF-8;
        // half-width katakana that form two-byte UTF-8 characters read either way.
        {"UTF-8 that is Shift_JIS too",
         "名前\n佐藤\n鈴木\n",
         kLCSVEncodingAuto,
         {{"名前"}, {"佐藤"}, {"鈴木"}},
         kLTextEncodingUTF8},
        // Both readings count only where both are plausible text: half-width katakana that
        // are UTF-8 too ("ŶƼ") are Shift_JIS, accented Latin ("Mﾃｼller") is UTF-8.
        {"half-width katakana that are UTF-8 too",
         Encoded("name,tel\r\nﾅｶﾆｼ,03\r\n", "CP932"),
         kLCSVEncodingAuto,
         {{"name", "tel"}, {"ﾅｶﾆｼ", "03"}},
         kLTextEncodingShiftJIS},
        {"accented Latin in UTF-8",
         "name,memo\r\nMüller GmbH,Café\r\n",
         kLCSVEncodingAuto,
         {{"name", "memo"}, {"Müller GmbH", "Café"}},
         kLTextEncodingUTF8},
        {"a Shift_JIS list with a row of accented Latin in UTF-8",
         Encoded("名前,メモ\r\n山田,a\r\n", "CP932") + "Müller GmbH,Café\r\n",
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadMixedEncodings,
         3,
         0},
        {"a UTF-8 list with a row of Shift_JIS half-width katakana",
         "名前,メモ\r\n佐藤,a\r\n" + Encoded("ﾅｶﾆｼ,b\r\n", "CP932"),
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadMixedEncodings,
         3,
         0},
        // A row plausible both ways ("é" or "ﾃｩ") stays in question beside rows of one.
        {"a row in question beside UTF-8 rows",
         "名前,メモ\r\n佐藤,a\r\nx,é\r\n",
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadTwoReadings,
         3,
         2},
        {"katakana beside kanji rows are Shift_JIS",
         Encoded("ﾅｶﾆｼ,03\r\n山田,04\r\n", "CP932"),
         kLCSVEncodingAuto,
         {{"ﾅｶﾆｼ", "03"}, {"山田", "04"}},
         kLTextEncodingShiftJIS},
        // Shift_JIS that is UTF-8 too, where the UTF-8 reading holds a character Shift_JIS
        // has not: both readings are offered.
        {"Shift_JIS that is UTF-8 too",
         Encoded("K-1,邉ｱ\r\n", "CP932"),
         kLCSVEncodingAuto,
         {},
         kLTextEncodingUTF8,
         kLCSVReadTwoReadings,
         1,
         2},
        // UTF-16 of kanji, few ASCII characters, its line ends on one side.
        {"UTF-16 little-endian of kanji without a mark", Encoded(kanji, "UTF-16LE"),
         kLCSVEncodingAuto, kanjiRows, kLTextEncodingUTF16LE},
        {"UTF-16 big-endian of kanji without a mark", Encoded(kanji, "UTF-16BE"), kLCSVEncodingAuto,
         kanjiRows, kLTextEncodingUTF16BE},
        {"Shift_JIS read as UTF-8 when asked",
         Encoded("a,名前\r\n", "CP932"),
         kLCSVEncodingUTF8,
         {},
         kLTextEncodingUTF8,
         kLCSVReadUndecodable,
         1,
         2},
        {"UTF-8 read as Shift_JIS when asked",
         "a,b\n①\n",
         kLCSVEncodingShiftJIS,
         {{"a", "b"}},
         kLTextEncodingShiftJIS,
         kLCSVReadUndecodable,
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string path = Fixture(c.bytes);
        LCSVReadError error = kLCSVReadOK;
        // Each file goes through both readers: the spreadsheet reader for rows and error here, the
        // plain one for encoding and position below.
        EXPECT_EQ(ReadAll<ExcelCSVFileReader>(path, &error, c.asked), c.rows);
        EXPECT_EQ(error, c.error);
        LCSVFileReader reader(path.c_str(), 100, c.asked);
        // Runs to the end first, since a file read as asked can deliver good rows before the error
        // and its position are known.
        while (reader.IsRowValid())
            reader.Next();
        EXPECT_EQ(reader.GetEncoding(), c.read);
        // The row and column are compared only for files that fail.
        if (c.error == kLCSVReadOK)
            continue;
        EXPECT_EQ(reader.GetErrorRow(), c.errorRow);
        EXPECT_EQ(reader.GetErrorColumn(), c.errorColumn);
    }
}

// The spreadsheet reader takes the separator from the whole file, in any encoding, however
// many fields its rows hold: tabs where a row read with commas would keep a tab outside
// quotes in a field, commas in its cells staying there; else commas where any row holds one
// outside quotes; else one column. A separator asked for is taken as it is. The plain
// reader splits at commas only.
TEST_F(LCSVFileReaderTest, TheRowsTellTabsFromCommas) {
    // "separator" is what the reader must report having used, and "asked" is what it is told to
    // use, with 0 leaving the choice to it. kLCSVNoSeparator can stand in either place and means
    // that a row is one column.
    struct Case {
        const char* title;
        std::string bytes;
        Rows rows;
        char separator;
        char asked = 0;
    };
    // Header-less, the rows of one with more fields than the others.
    const std::string tabbed =
        "山田商事\t東京都港区1-2-3, 4F\r\n鈴木工業\t大阪市北区, 2F\t06-1234-5678"
        "\r\n佐藤商店\t名古屋市中区, 3F\r\n";
    const Rows tabbedRows = {{"山田商事", "東京都港区1-2-3, 4F"},
                             {"鈴木工業", "大阪市北区, 2F", "06-1234-5678"},
                             {"佐藤商店", "名古屋市中区, 3F"}};
    // Rows of one, two and three fields: the first holds no comma at all, so the choice cannot
    // rest on the first row or on equal field counts.
    const std::string commas = "山田商事\r\n鈴木工業,鈴木\r\n佐藤商店,佐藤,名古屋市\r\n";
    const Rows commaRows = {{"山田商事"}, {"鈴木工業", "鈴木"}, {"佐藤商店", "佐藤", "名古屋市"}};
    // Counting does not decide: "a,b,c", tab, "d" has two commas and one tab, yet it splits at the
    // tab into "a,b,c" and "d". A single tab outside quotes settles the whole file, so in "a,b"
    // over "c", tab, "d,e" the first row becomes one field. A tab inside quotes has no say, and
    // neither has a quoted comma: "Acme, Inc." in quotes leaves its list one column, while the
    // unquoted comma of another row makes commas the separator.
    const Case cases[] = {
        {"tabs",
         "名前\t住所\n佐藤\t港区1-2-3, 4F\n",
         {{"名前", "住所"}, {"佐藤", "港区1-2-3, 4F"}},
         '\t'},
        {"commas", "a,b\nc,d,e\n", {{"a", "b"}, {"c", "d", "e"}}, ','},
        {"a tab outside quotes in one row", "a,b\nc\td,e\n", {{"a,b"}, {"c", "d,e"}}, '\t'},
        {"a tab in a quoted cell of a comma row", "a,\"x\ty\"\n", {{"a", "x\ty"}}, ','},
        {"a comma in a quoted cell of a tab row", "\"a,b\"\tc\n", {{"a,b", "c"}}, '\t'},
        {"as many of each, no quotes", "住所, 番地\t電話\n", {{"住所, 番地", "電話"}}, '\t'},
        {"more commas", "a,b,c\td\n", {{"a,b,c", "d"}}, '\t'},
        {"empty cells between tabs, a quoted line break",
         "\ta\t\tb\n\"1\n2\"\t \tz\n",
         {{"", "a", "", "b"}, {"1\n2", "", "z"}},
         '\t'},
        {"Shift_JIS tabs",
         Encoded("名前\t住所\r\n髙島屋\t大阪, 北区\r\n", "CP932"),
         {{"名前", "住所"}, {"髙島屋", "大阪, 北区"}},
         '\t'},
        {"UTF-16 big-endian tabs",
         "\xFE\xFF" + Encoded("a\tb, c\r\n", "UTF-16BE"),
         {{"a", "b, c"}},
         '\t'},
        {"only a header row", "x\ty", {{"x", "y"}}, '\t'},
        {"header-less tabs, more commas in the first row",
         "山田\t港区1-2-3, 4F, ABCビル\n佐藤\t大阪\n",
         {{"山田", "港区1-2-3, 4F, ABCビル"}, {"佐藤", "大阪"}},
         '\t'},
        {"one column",
         "取引先名\n\"Acme, Inc.\"\n鈴木\n",
         {{"取引先名"}, {"Acme, Inc."}, {"鈴木"}},
         kLCSVNoSeparator},
        {"a comma in one row of a list",
         "取引先名\n\"Acme, Inc.\"\n山田商事, 本店\n鈴木\n",
         {{"取引先名"}, {"Acme, Inc."}, {"山田商事", "本店"}, {"鈴木"}},
         ','},
        {"the same read as one column, as asked",
         "取引先名\n\"Acme, Inc.\"\n山田商事, 本店\n鈴木\n",
         {{"取引先名"}, {"Acme, Inc."}, {"山田商事, 本店"}, {"鈴木"}},
         kLCSVNoSeparator,
         kLCSVNoSeparator},
        {"tabs read as commas, as asked", "a\tb,c\n", {{"a\tb", "c"}}, ',', ','},
        {"ragged commas under a comma header", "a,b,c\n1,2\n", {{"a", "b", "c"}, {"1", "2"}}, ','},
        {"header-less ragged tabs, UTF-8", tabbed, tabbedRows, '\t'},
        {"header-less ragged tabs, UTF-16 little-endian", "\xFF\xFE" + Encoded(tabbed, "UTF-16LE"),
         tabbedRows, '\t'},
        {"header-less ragged tabs, UTF-16 little-endian without a mark",
         Encoded(tabbed, "UTF-16LE"), tabbedRows, '\t'},
        {"header-less ragged tabs, UTF-16 big-endian", "\xFE\xFF" + Encoded(tabbed, "UTF-16BE"),
         tabbedRows, '\t'},
        {"header-less ragged tabs, UTF-16 big-endian without a mark", Encoded(tabbed, "UTF-16BE"),
         tabbedRows, '\t'},
        {"header-less ragged tabs, Shift_JIS", Encoded(tabbed, "CP932"), tabbedRows, '\t'},
        {"header-less ragged commas, UTF-8", commas, commaRows, ','},
        {"header-less ragged commas, UTF-16 little-endian",
         "\xFF\xFE" + Encoded(commas, "UTF-16LE"), commaRows, ','},
        {"header-less ragged commas, UTF-16 little-endian without a mark",
         Encoded(commas, "UTF-16LE"), commaRows, ','},
        {"header-less ragged commas, UTF-16 big-endian", "\xFE\xFF" + Encoded(commas, "UTF-16BE"),
         commaRows, ','},
        {"header-less ragged commas, UTF-16 big-endian without a mark", Encoded(commas, "UTF-16BE"),
         commaRows, ','},
        {"header-less ragged commas, Shift_JIS", Encoded(commas, "CP932"), commaRows, ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string path = Fixture(c.bytes);
        LCSVReadError error = kLCSVReadCannotOpen;
        EXPECT_EQ(ReadAll<ExcelCSVFileReader>(path, &error, kLCSVEncodingAuto, c.asked), c.rows);
        EXPECT_EQ(error, kLCSVReadOK);
        // A fresh reader is asked before it has moved past its first row, so the separator must be
        // settled by the time construction ends.
        EXPECT_EQ(ExcelCSVFileReader(path.c_str(), 100, kLCSVEncodingAuto, c.asked).GetSeparator(),
                  c.separator);
    }
    // The plain reader has no such choice: the tabs stay in the fields, and the rows have one
    // field each.
    EXPECT_EQ(ReadAll(Fixture("x\ty\n1\t2\n")), (Rows{{"x\ty"}, {"1\t2"}}));
}

// The file is locked while it is read; UTF-16 text is converted in memory, so no copy of
// it is in the caches folder while it is read (a killed import left one there), and none
// is needed: a caches folder that cannot be made does not stop the reading.
TEST_F(LCSVFileReaderTest, ReaderLocksItsFileAndWritesNoCopy) {
    std::string plain = Fixture("a,b\n");
    {
        // The reader takes its lock when constructed and gives it up when destroyed, so the scope
        // marks exactly how long the file is held.
        LCSVFileReader reader(plain.c_str(), 100);
        EXPECT_FALSE(CanLockExclusively(plain));
    }
    EXPECT_TRUE(CanLockExclusively(plain));

    std::string rows;
    // 2,000 rows make about 42 KB of UTF-16, some twenty blocks of 2,048 bytes, so a few rows in,
    // most of the file is still ahead of the reader.
    for (int row = 0; row < 2000; ++row)
        rows += "名前" + std::to_string(row) + "\t住所\r\n";
    std::string utf16 = Fixture("\xFF\xFE" + Encoded(rows, "UTF-16LE"));
    {
        ExcelCSVFileReader reader(utf16.c_str(), 100);
        // GetRow returns the row already converted to UTF-8 but not yet split, so the tab is still
        // in it.
        EXPECT_STREQ(reader.GetRow(), "名前0\t住所");
        reader.Next();
        EXPECT_STREQ(reader.GetRow(), "名前1\t住所");
        // Must be checked while the reader is alive; afterwards a copy could already have been
        // removed.
        EXPECT_TRUE(FolderNames(TempFolder()).empty());
        EXPECT_FALSE(CanLockExclusively(utf16));
    }
    EXPECT_TRUE(CanLockExclusively(utf16));

    std::string blocker = Home().Path("not-a-folder");
    WriteFileBytes(blocker, "x");
    // The caches folder would have to lie beneath a regular file, so creating it must fail. The
    // reading has to deliver the 2,000 rows all the same.
    setenv("XDG_CACHE_HOME", blocker.c_str(), 1);
    EXPECT_EQ(ReadAll<ExcelCSVFileReader>(utf16).size(), 2000u);
}

} // namespace
