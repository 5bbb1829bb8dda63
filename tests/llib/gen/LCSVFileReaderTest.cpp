#include "llib/gen/LCSVFileReader.h"
#include "llib/gen/LFileLock.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

using Fields = std::vector<std::string>;
using Rows = std::vector<Fields>;
using tallion_test::WriteFileBytes;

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
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(directory);
    }
    return names;
}

bool CanLockExclusively(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool locked = descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (descriptor >= 0)
        close(descriptor);
    return locked;
}

class LCSVFileReaderTest : public tallion_test::TestWithTemporaryHome {
protected:
    std::string Fixture(const std::string& bytes) {
        std::string path = Home().Path("f" + std::to_string(m_count++) + ".csv");
        WriteFileBytes(path, bytes);
        return path;
    }

    std::string TempFolder() const { return Home().Path(".cache/Tallion"); }

    template <class Reader = LCSVFileReader>
    Rows ReadAll(const std::string& path, LCSVReadError* pError = nullptr) {
        Rows rows;
        Reader reader(path.c_str(), 100);
        for (; reader.IsRowValid(); reader.Next()) {
            Fields fields;
            for (LCSVReaderRow row(reader); !row.IsFinished();) {
                LStringLongTemplate<char> field;
                row.GetCol(field);
                fields.push_back(field.c_str());
            }
            rows.push_back(fields);
        }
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
        LCSVReadError error = kLCSVReadCannotOpen;
        EXPECT_EQ(ReadAll(Fixture(c.bytes), &error), c.rows) << c.bytes;
        EXPECT_EQ(error, kLCSVReadOK) << c.bytes;
    }
}

TEST_F(LCSVFileReaderTest, ReadingStopsWithAnErrorInsteadOfCuttingOrSwallowingRows) {
    std::string longest(LCSVFileReader::kRowBufferSize - 1, 'x');
    std::string longestExcel(ExcelCSVFileReader::kRowBufferSize - 1, 'x');
    std::string half(LCSVFileReader::kRowBufferSize / 2, 'x');
    struct Case {
        std::string bytes;
        Rows rows;
        LCSVReadError error;
        bool excel = false;
    };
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
        EXPECT_EQ(rows, c.rows) << c.bytes.substr(0, 20);
        EXPECT_EQ(error, c.error) << c.bytes.substr(0, 20);
    }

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
    row.GetCol(buffer);
    EXPECT_EQ(std::string(buffer), std::string(258, 'a'));
    row.SkipCol();
    LStringLongTemplate<char> text("old");
    row.GetCol(text);
    EXPECT_STREQ(text.c_str(), "third");
    row.GetCol(buffer);
    EXPECT_STREQ(buffer, "fourth");
    EXPECT_TRUE(row.IsFinished());
    row.GetCol(buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(LCSVFileReaderTest, UTF16FilesAreReadThroughATemporaryUTF8Copy) {
    // A surrogate pair split by the end of the first 2,048-byte block.
    std::u16string filler(1023 - 2, u'x');
    std::u16string text = u"a," + filler + u"\U0001F600,z\r\n名前,\"数\n量\"\r\n";
    struct Case {
        std::string bytes;
        Rows rows;
        bool excel = false;
    };
    const Case cases[] = {
        {UTF16LittleEndianFile(text),
         {{"a", std::string(filler.size(), 'x') + "\xF0\x9F\x98\x80", "z"}, {"名前", "数\n量"}}},
        {UTF16LittleEndianFile(u"x\ty\r\n"), {{"x\ty"}}},
        {UTF16LittleEndianFile(u"x\ty\r\n1,5\t2"), {{"x", "y"}, {"1", "5", "2"}}, true},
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
        EXPECT_TRUE(FolderNames(TempFolder()).empty());
    }
}

TEST_F(LCSVFileReaderTest, TabsBecomeCommasOnlyWhenTheFirstBlockHoldsOne) {
    std::u16string rows;
    while (rows.size() < 1100)
        rows += u"r,1\r\n";
    std::string path = Fixture(UTF16LittleEndianFile(rows + u"x\ty\r\n"));
    LCSVReadError error = kLCSVReadCannotOpen;
    Rows read = ReadAll<ExcelCSVFileReader>(path, &error);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back(), Fields{"x\ty"});
    EXPECT_EQ(error, kLCSVReadOK);
}

TEST_F(LCSVFileReaderTest, ReaderLocksItsFileAndItsCopyAndRemovesTheCopy) {
    std::string plain = Fixture("a,b\n");
    {
        LCSVFileReader reader(plain.c_str(), 100);
        EXPECT_FALSE(CanLockExclusively(plain));
    }
    EXPECT_TRUE(CanLockExclusively(plain));

    std::string utf16 = Fixture(UTF16LittleEndianFile(u"a,b\r\n"));
    {
        ExcelCSVFileReader reader(utf16.c_str(), 100);
        EXPECT_STREQ(reader.GetRow(), "a,b");
        std::vector<std::string> names = FolderNames(TempFolder());
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].size(), 7u);
        EXPECT_EQ(names[0][0], '0');
        EXPECT_FALSE(CanLockExclusively(TempFolder() + "/" + names[0]));
        // The source is closed once it is converted.
        EXPECT_TRUE(CanLockExclusively(utf16));
    }
    EXPECT_TRUE(FolderNames(TempFolder()).empty());
}

TEST_F(LCSVFileReaderTest, ConversionThatCannotBeMadeIsAnError) {
    std::string utf16 = Fixture(UTF16LittleEndianFile(u"a,b\r\n"));
    // The caches folder cannot be made under a file.
    std::string blocker = Home().Path("not-a-folder");
    WriteFileBytes(blocker, "x");
    setenv("XDG_CACHE_HOME", blocker.c_str(), 1);
    LCSVFileReader reader(utf16.c_str(), 100);
    EXPECT_FALSE(reader.IsRowValid());
    EXPECT_EQ(reader.GetError(), kLCSVReadConversionFailed);
}

} // namespace
