/*
 * Checks reading and writing of files by line, by block and as whole texts. Tests put exact bytes
 * into a temporary home, mostly with Fixture, open them through a descriptor and compare what
 * comes back; ReadAllLines runs the same bytes through the unbuffered and the buffered reader so
 * that both can be compared. Later tests cover seeking, readers without a descriptor, writing,
 * byte order marks and loading while a child process holds the file lock. A descriptor is declared
 * before the reader or writer that uses it and so outlives it.
 */
#include "llib/gen/LReadFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LWriteFile.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <memory>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using tallion_test::WriteFileBytes;

class LReadFileTest : public tallion_test::TestWithTemporaryHome {
protected:
    // Each call writes a new file, f0, f1 and so on, so a test can use several fixtures without
    // one overwriting another.
    std::string Fixture(const std::string& bytes) {
        std::string path = Home().Path("f" + std::to_string(m_count++));
        WriteFileBytes(path, bytes);
        return path;
    }

    // Reads until ReadLine answers false. The capacity includes the closing NUL, so 6 leaves 5
    // bytes for a line. Lines are collected as C strings, so one that holds a NUL character shows
    // here only up to it.
    template <class Reader>
    Lines ReadAllLines(const std::string& path, size_t capacity = 64) {
        LFileDescriptor file(LFileOpenForReading(path.c_str(), 100));
        auto reader = std::make_unique<Reader>(file.Get());
        Lines lines;
        std::vector<char> buffer(capacity);
        while (reader->ReadLine(buffer.data(), capacity))
            lines.push_back(buffer.data());
        return lines;
    }

private:
    int m_count = 0;
};

// A line end at the end of the file adds no empty last line, but "\r\n" alone is one empty line.
// The readers differ on "\n\r": the unbuffered one takes it as a single line end, the buffered one
// as two, hence its extra empty line.
TEST_F(LReadFileTest, LineEndsOfBothReaders) {
    struct Case {
        std::string bytes;
        Lines unbuffered, buffered;
    };
    const Case cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "b"}, {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}, {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}, {"a", "", "b"}},
        {"\r\n", {""}, {""}},
        {"", {}, {}},
        {std::string("x\0y\n", 4), {"x"}, {"x"}},
    };
    for (const Case& c : cases) {
        std::string path = Fixture(c.bytes);
        EXPECT_EQ(ReadAllLines<LReadFileRef>(path), c.unbuffered) << c.bytes;
        EXPECT_EQ(ReadAllLines<LReadFileBuffered>(path), c.buffered) << c.bytes;
    }
}

TEST_F(LReadFileTest, LongLinesAreReadWholeAndCutAtAWholeCharacter) {
    // Room for 5 bytes: "a" and the 3 bytes of one character; the next one would split.
    std::string path = Fixture("a\xE3\x81\x82\xE3\x81\x84xyz\nnext\n");
    // A second character would need 7 bytes, so it is dropped together with xyz; the next read
    // starts after the line end, not inside the cut line.
    Lines expected{"a\xE3\x81\x82", "next"};
    EXPECT_EQ(ReadAllLines<LReadFileRef>(path, 6), expected);
    EXPECT_EQ(ReadAllLines<LReadFileBuffered>(path, 6), expected);

    // The overload that takes a string grows it as needed: all 100000 bytes arrive, without the
    // line end. The last line counts although nothing ends it, and the failing read after it
    // empties the string.
    std::string longLine(100000, 'q');
    LFileDescriptor file(LFileOpenForReading(Fixture(longLine + "\r\nz").c_str(), 100));
    LReadFileRef reader(file.Get());
    LStringLongTemplate<char> line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.GetLength(), longLine.size());
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_STREQ(line.c_str(), "z");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_STREQ(line.c_str(), "");
}

TEST_F(LReadFileTest, BufferedLineEndAcrossTheBufferBoundary) {
    // With kBufferSize - 1 letters, "\r" is the last byte of the first buffer and "\n" the first
    // of the next. Were the pair not joined across the refill, an empty line would appear before
    // y. The final "\r" has no byte after it to look at.
    std::string full(LReadFileBuffered::kBufferSize - 1, 'x');
    std::string path = Fixture(full + "\r\ny\r");
    Lines lines = ReadAllLines<LReadFileBuffered>(path, LReadFileBuffered::kBufferSize * 2);
    EXPECT_EQ(lines, (Lines{full, "y"}));
}

TEST_F(LReadFileTest, BufferedReadSeekAndTell) {
    std::string bytes;
    // The letters repeat every 26 bytes, so a wrong offset shows up as wrong text.
    for (int i = 0; i < 20000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    LFileDescriptor file(LFileOpenForReading(Fixture(bytes).c_str(), 100));
    auto reader = std::make_unique<LInputStreamFile>(file.Get());

    char small[10];
    EXPECT_EQ(reader->Read(small, 10), 10u);
    EXPECT_EQ(std::string(small, 10), bytes.substr(0, 10));
    EXPECT_EQ(reader->Tell64(), 10);
    // The rest of the buffer, then the 818 bytes still wanted straight from the file.
    std::vector<char> large(9000);
    EXPECT_EQ(reader->Read(large.data(), large.size()), large.size());
    EXPECT_EQ(std::string(large.data(), 9000), bytes.substr(10, 9000));
    EXPECT_EQ(reader->Read(large.data(), large.size()), large.size());
    EXPECT_EQ(std::string(large.data(), 9000), bytes.substr(9010, 9000));
    EXPECT_EQ(reader->Tell64(), 18010);

    // Only 5 of the 20000 bytes are left here, so the read is short; the one after it, at the end,
    // gives 0.
    reader->Seek64(19995);
    EXPECT_EQ(reader->Tell64(), 19995);
    EXPECT_EQ(reader->Read(large.data(), large.size()), 5u);
    EXPECT_EQ(reader->Read(large.data(), 1), 0u);

    char at[4] = {};
    // Offset 26 begins a new round of letters, hence abcd. The position ends at the offset asked
    // for, 26, not at 30 behind the bytes read.
    EXPECT_EQ(GetBytesAtOffsetCallback<LInputStreamFile>(reader.get(), at, 26, 4), 4u);
    EXPECT_EQ(std::string(at, 4), "abcd");
    EXPECT_EQ(reader->Tell64(), 26);
    // A negative offset reads nothing, and a seek to one is ignored: the position is still 26
    // after both.
    EXPECT_EQ(GetBytesAtOffsetCallback<LInputStreamFile>(reader.get(), at, -1, 4), 0u);
    reader->Seek64(static_cast<uint64_t>(-5));
    EXPECT_EQ(reader->Tell64(), 26);
}

TEST_F(LReadFileTest, ClosedDescriptorDoesNothing) {
    LReadFileRef ref;
    LReadFileBuffered buffered;
    LWriteFileRef writer;
    char line[8] = "old";
    LStringLongTemplate<char> text;
    EXPECT_FALSE(ref.ReadLine(line, sizeof line));
    EXPECT_FALSE(ref.ReadLine(text));
    EXPECT_FALSE(buffered.ReadLine(line, sizeof line));
    EXPECT_EQ(buffered.Read(line, sizeof line), 0u);
    EXPECT_EQ(buffered.Tell64(), 0);
    EXPECT_FALSE(writer.WriteString("x"));
    // Writing nothing succeeds even without a descriptor, while one byte fails.
    EXPECT_TRUE(writer.WriteString(""));
}

TEST_F(LReadFileTest, WriterWritesTextsAndLines) {
    std::string path = Home().Path("out.txt");
    {
        // The inner scope ends the descriptor before the file is read back.
        LFileDescriptor file(LFileOpenForWriting(path.c_str(), 100));
        LWriteFileRef writer(file.Get());
        EXPECT_TRUE(writer.WriteString("a,"));
        EXPECT_TRUE(writer.WriteStringUTF8("\xE6\x97\xA5"));
        writer.WriteLineLF("");
        writer.WriteLineLF("b");
    }
    EXPECT_EQ(tallion_test::ReadFileBytes(path), "a,\xE6\x97\xA5\nb\n");
}

TEST_F(LReadFileTest, LoadTextKeepsEveryByte) {
    std::string bytes("a\0b\r\n\xFF", 6);
    LStringLongTemplate<char> text("stale");
    ASSERT_TRUE(LLoadText(Fixture(bytes).c_str(), text));
    // Compared by length, since a C string would stop at the NUL in the second byte.
    EXPECT_EQ(std::string(text.c_str(), text.GetLength()), bytes);

    ASSERT_TRUE(LLoadText(Fixture("").c_str(), text));
    EXPECT_EQ(text.GetLength(), 0u);
    EXPECT_FALSE(LLoadText(Home().Path("missing").c_str(), text));
    EXPECT_FALSE(LLoadText(Home().Root().c_str(), text)); // a folder reads nothing
    EXPECT_EQ(text.GetLength(), 0u);
}

TEST_F(LReadFileTest, LoadTextAutoCharConvertsEveryByteOrderMark) {
    // "aé日" then U+1F600, then what follows a NUL character is dropped.
    const std::string utf8 = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
    // The literal is split after the mark because a following "a" would be taken as part of the
    // hex escape. D83D DE00 is the surrogate pair of U+1F600: 0x10000 + 0x3D * 0x400 + 0x200.
    const std::string le("\xFF\xFE"
                         "a\0\xE9\0\xE5\x65\x3D\xD8\x00\xDE\0\0z\0",
                         16);
    const std::string be("\xFE\xFF"
                         "\0a\0\xE9\x65\xE5\xD8\x3D\xDE\x00\0\0\0z",
                         16);
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {le, utf8},
        {be, utf8},
        {"\xFF\xFE", ""},
        {"\xFF\xFE"
         "a",
         "a"}, // an odd last byte is completed with a zero byte
        {"\xEF\xBB\xBF" + utf8, utf8},
        {"\xEF\xBB\xBF", ""},
        {utf8, utf8},
        {"\xFF", "\xFF"},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> text;
        ASSERT_TRUE(LLoadTextAutoChar(Fixture(c.bytes).c_str(), text));
        EXPECT_EQ(std::string(text.c_str(), text.GetLength()), c.text);
    }
    LStringLongTemplate<char> text;
    EXPECT_FALSE(LLoadTextAutoChar(Home().Path("missing").c_str(), text));
}

TEST_F(LReadFileTest, ReadersShareTheLockAndGoOnWhenAWriterKeepsIt) {
    std::string path = Fixture("shared");
    LStringLongTemplate<char> text;
    {
        // A shared lock does not keep a reader out. The scope ends this holder before the next
        // child asks for the exclusive lock on the same file.
        tallion_test::LockHeldByChild reader(path, LOCK_SH);
        ASSERT_TRUE(LLoadText(path.c_str(), text));
        EXPECT_STREQ(text.c_str(), "shared");
    }
    tallion_test::ShortLockWaits shortWaits;
    tallion_test::LockHeldByChild writer(path, LOCK_EX);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(LLoadText(path.c_str(), text));
    // The load waits out its time, 4867 ms divided by kDivisor here, and then reads without the
    // lock. Only the lower bound is checked, as a busy machine may take longer.
    EXPECT_GE(tallion_test::MillisecondsSince(start), 4867 / shortWaits.kDivisor);
    EXPECT_STREQ(text.c_str(), "shared");
}

} // namespace
