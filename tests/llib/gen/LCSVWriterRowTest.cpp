/*
 * Writes rows with the CSV writer, compares the exact bytes, and reads them back with the plain
 * CSV reader. Fields are gathered with AddCol, and nothing reaches the file until Write is called.
 */
#include "llib/gen/LCSVWriterRow.h"
#include "llib/gen/LCSVFileReader.h"
#include "llib/gen/LFileLock.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <string>
#include <vector>

namespace {

using tallion_test::ReadFileBytes;

class LCSVWriterRowTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LCSVWriterRowTest, RowsAreWrittenQuotedWithCRLFAndReadBack) {
    std::string path = Home().Path("out.csv");
    {
        // The descriptor lives only in this scope, so the file is closed before it is read back
        // below.
        LFileDescriptor file(LFileOpenForWriting(path.c_str(), 100));
        LWriteFileRef out(file.Get());
        LCSVWriterRow first;
        for (const char* text : {"12", "", "say \"hi\""})
            first.AddCol(text);
        EXPECT_TRUE(first.Write(out));
        // The second line gets a row object of its own, so it starts without the fields of the
        // first.
        LCSVWriterRow second;
        // Control bytes become spaces; a formula is written as it is.
        for (const char* text : {"a\tb\r\nc", "=1+2", "請求書, 第1号"})
            second.AddCol(text);
        EXPECT_TRUE(second.Write(out));
    }
    // The tab, the CR and the LF each become one space, so "b" and "c" end up two spaces apart.
    EXPECT_EQ(ReadFileBytes(path), "\"12\",\"\",\"say \"\"hi\"\"\"\r\n"
                                   "\"a b  c\",\"=1+2\",\"請求書, 第1号\"\r\n");

    std::vector<std::vector<std::string>> rows;
    for (LCSVFileReader reader(path.c_str(), 100); reader.IsRowValid(); reader.Next()) {
        rows.emplace_back();
        for (LCSVReaderRow row(reader); !row.IsFinished();) {
            char field[kLFixedBufferSize];
            row.GetCol(field);
            rows.back().push_back(field);
        }
    }
    std::vector<std::vector<std::string>> expected{{"12", "", "say \"hi\""},
                                                   {"a b  c", "=1+2", "請求書, 第1号"}};
    EXPECT_EQ(rows, expected);
}

TEST_F(LCSVWriterRowTest, NothingIsWrittenToAClosedFile) {
    LCSVWriterRow row;
    row.AddCol("x");
    // A default-made reference stands for no open file.
    LWriteFileRef closed;
    EXPECT_FALSE(row.Write(closed));
    // The failed write leaves the gathered row as it was.
    EXPECT_STREQ(row.GetRow(), "\"x\"");
}

} // namespace
