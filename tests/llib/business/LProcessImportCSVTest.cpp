/*
 * Runs the CSV import over small files written to a temporary home and compares what a recording
 * processor was handed with what each file should give. The processor is the import's subclass:
 * the import calls it for a row's start, its cells and its finish, and it keeps finished rows as
 * text. A table of cases covers encodings, separators, quoting and failures; a second test covers
 * column assignment, stopping and a missing file. The last test checks the UTF-8 validation by
 * itself.
 */
#include "llib/business/LProcessImportCSV.h"

#include "tests/app/data/LProcessTestSupport.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The position in this table is the field number that Assign and CellDataImport use: 0 is the
// name, 1 the memo. The null entry ends the table and is not counted.
const LCSVField kFields[] = {{"(必須)名前", true}, {"メモ", false}, {nullptr, false}};

// Keeps every row it was handed as "cell|cell"; a row whose required name is empty fails
// with a reason, and the unit's end is remembered.
class RecordingProcessor : public LProcessImportCSV {
public:
    RecordingProcessor() : LProcessImportCSV("TestCSVImport/", kFields) {}

    // Besides the text, the field number is added to "given", so a cell handed over empty differs
    // from one not handed over: "佐藤," ends as "佐藤||01", but a row with the name alone as "田中||0".
    LProcessResult CellDataImport(LProcessInterface&, int field, const char* cell) override {
        (field == 0 ? name : memo) = cell;
        given += std::to_string(field);
        return kLProcessDone;
    }
    LProcessResult OnCSVRowStart(LProcessInterface&) override {
        // Without this reset, a short row would keep the memo of the row before it.
        name.clear(), memo.clear(), given.clear();
        return kLProcessDone;
    }
    // A failure here counts against this row only: the import logs the reason with the row's
    // number and goes on to the next row.
    LProcessResult OnCSVRowFinish(LProcessInterface&) override {
        if (name.empty()) {
            SetErrorText("「名前」がありません");
            return kLProcessFailed;
        }
        rows.push_back(name + "|" + memo + "|" + given);
        return kLProcessDone;
    }
    LProcessResult OnCSVRowCancel(LProcessInterface&) override { return kLProcessDone; }
    // Counts the call and answers true, the comma's right-hand value, so the import goes ahead.
    bool OnImportBegin(LProcessInterface&) override { return ++begun, true; }
    LProcessResult OnImportEnd(LProcessInterface&, LProcessResult result) override {
        ended = result;
        return result;
    }

    std::string name, memo, given;
    std::vector<std::string> rows;
    int begun = 0;
    // Stays -1 until OnImportEnd has run.
    int ended = -1;

    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (size_t i = 0; i < GetResultLog().GetCount(); ++i)
            lines.push_back(GetResultLog()[i]);
        return lines;
    }
};

class LProcessImportCSVTest : public tallion_test::TestWithTemporaryHome {
protected:
    // Binary mode keeps line ends and odd bytes as the case gives them. The temporary stream
    // closes the file before the path is returned; each call overwrites the same file.
    std::string Write(const std::string& bytes) {
        std::string path = Home().Path("import.csv");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Writes a little-endian mark and then each unit with its low byte first: 名 (U+540D) becomes
    // 0D 54.
    static std::string Utf16(const std::u16string& text) {
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : text)
            bytes += static_cast<char>(unit & 0xFF), bytes += static_cast<char>(unit >> 8);
        return bytes;
    }
};

struct RunCase {
    const char* title;
    std::string bytes;
    // Counted from 1, so 2 skips a header line and 1 imports it as data.
    int firstRow;
    LProcessResult result;
    int imported, failed;
    // The rows in the processor's form, name|memo|given.
    std::vector<std::string> rows;
    std::vector<std::string> log;
};

// Empty lines do not count in the row numbers: in the case with the UTF-8 mark, the line ",x" is
// the third one with content and is reported as #0003. A row without a name fails alone, but an
// unclosed quote, an overlong row or unreadable bytes fail the run with nothing imported, even
// when good rows come first.
TEST_F(LProcessImportCSVTest, RowsOfRealFiles) {
    // 9,000 bytes, above the limit of 8,191 that the expected message names.
    const std::string tooLong(9000, 'x');
    const std::vector<RunCase> cases = {
        {"empty file", "", 2, kLProcessDone, 0, 0, {}, {kLCSVNoRowsText}},
        {"a byte-order mark alone",
         "\xEF\xBB\xBF\r\n",
         2,
         kLProcessDone,
         0,
         0,
         {},
         {kLCSVNoRowsText}},
        {"header only",
         "名前,メモ\r\n",
         2,
         kLProcessDone,
         0,
         0,
         {},
         {"このファイルには行がありません。"}},
        {"first row 1 imports the header",
         "名前,メモ\n佐藤,a\n",
         1,
         kLProcessDone,
         2,
         0,
         {"名前|メモ|01", "佐藤|a|01"},
         {}},
        {"UTF-8 mark, empty lines not numbered, an assigned empty cell is handed over",
         "\xEF\xBB\xBF名前,メモ\n\n佐藤,\n,x\n\n鈴木,\"b\"\"c\"\n",
         2,
         kLProcessDone,
         2,
         1,
         {"佐藤||01", "鈴木|b\"c|01"},
         {"行番号#0003：「名前」がありません"}},
        {"quoted line break stays in the cell",
         "名前,メモ\n\"山田\",\"1行目\r\n2行目\"\n",
         2,
         kLProcessDone,
         1,
         0,
         {"山田|1行目\r\n2行目|01"},
         {}},
        {"a short row hands over the cells it has",
         "名前,メモ\n田中\n",
         2,
         kLProcessDone,
         1,
         0,
         {"田中||0"},
         {}},
        {"unclosed quote at the end fails the run before any row",
         "名前,メモ\n佐藤,a\n\"鈴木,b\n",
         2,
         kLProcessFailed,
         0,
         1,
         {},
         {"行番号#0003：引用符が閉じられていません"}},
        {"a row over the limit fails the run",
         "名前,メモ\n佐藤,a\n" + tooLong + "\n",
         2,
         kLProcessFailed,
         0,
         1,
         {},
         {"行番号#0003：行が長すぎます（UTF-8 で 8,191 バイトまで）"}},
        {"a row that is not text fails the run before any row",
         "名前,メモ\n\xFF\xFE\xFD,a\n佐藤,b\n",
         2,
         kLProcessFailed,
         0,
         1,
         {},
         {"行番号#0002：1列目に UTF-8 としても Shift_JIS としても読めない文字があります"}},
        {"NUL bytes are dropped",
         std::string("名前,メモ\n佐\0藤,a\n", sizeof "名前,メモ\n佐\0藤,a\n" - 1),
         2,
         kLProcessDone,
         1,
         0,
         {"佐藤|a|01"},
         {}},
        {"UTF-16 with commas",
         Utf16(u"名前,メモ\r\n佐藤,a\r\n"),
         2,
         kLProcessDone,
         1,
         0,
         {"佐藤|a|01"},
         {}},
        {"UTF-16 with tabs",
         Utf16(u"名前\tメモ\r\n佐藤\ta\r\n"),
         2,
         kLProcessDone,
         1,
         0,
         {"佐藤|a|01"},
         {}},
        // A tab-separated row: commas stay in their cells, an empty last cell is handed over.
        {"tab-separated, a comma in a cell, an empty last cell",
         "名前\tメモ\r\n佐藤, 太郎\ta, b\r\n鈴木\t\r\n",
         2,
         kLProcessDone,
         2,
         0,
         {"佐藤, 太郎|a, b|01", "鈴木||01"},
         {}},
        // The separator from every row: a comma outside quotes in one row of a list makes
        // it comma-separated, tabs outside quotes make it tabbed whatever its commas.
        {"a list with a comma outside quotes in one row",
         "取引先名\r\n\"Acme, Inc.\"\r\n山田商事, 本店\r\n",
         2,
         kLProcessDone,
         2,
         0,
         {"Acme, Inc.||0", "山田商事|本店|01"},
         {}},
        {"header-less tabs, more commas than tabs in the first row",
         "山田商事\t東京都港区1-2-3, 4F, ABCビル\r\n佐藤商店\t大阪府\r\n",
         1,
         kLProcessDone,
         2,
         0,
         {"山田商事|東京都港区1-2-3, 4F, ABCビル|01", "佐藤商店|大阪府|01"},
         {}},
        {"first row beyond the file",
         "名前,メモ\n佐藤,a\n",
         9,
         kLProcessDone,
         0,
         0,
         {},
         {"最初の行（9行目）がファイルの行数（2行）を超えています"}},
    };
    for (const RunCase& test : cases) {
        SCOPED_TRACE(test.title);
        // A new processor for each case, so rows, log and counts start empty.
        RecordingProcessor processor;
        processor.SetFilePath(Write(test.bytes).c_str());
        processor.SetFirstRow(test.firstRow);
        // The first argument is the field, the second the column, both counted from 0.
        processor.Assign(0, 0);
        processor.Assign(1, 1);
        tallion_test::RecordingProcess process;
        EXPECT_EQ(processor.Process(process), test.result);
        EXPECT_EQ(processor.GetImported(), test.imported);
        EXPECT_EQ(processor.GetFailed(), test.failed);
        EXPECT_EQ(processor.rows, test.rows);
        EXPECT_EQ(processor.Log(), test.log);
        EXPECT_TRUE(process.ProgressIsOrdered());
    }
}

TEST_F(LProcessImportCSVTest, AssignmentsStopAndTheUnit) {
    RecordingProcessor processor;
    EXPECT_STREQ(processor.GetSettingsSection(), "TestCSVImport");
    EXPECT_EQ(processor.GetFieldCount(), 2);
    // Columns in another order; a column assigned to no field is passed over.
    processor.SetFilePath(Write("x,メモ,名前\n1,a,佐藤\n2,b,鈴木\n3,c,高橋\n").c_str());
    // The name comes from the third column. The memo is first given column 1 and then column 0;
    // the second assignment replaces the first, which frees column 1. Assigning -1 leaves the memo
    // without a column, so the rows below end in "||0".
    processor.Assign(0, 2);
    processor.Assign(1, 1);
    processor.Assign(1, 0);
    EXPECT_EQ(processor.GetAssignedColumn(1), 0);
    EXPECT_FALSE(processor.IsColumnAssigned(1));
    processor.Assign(1, -1);
    EXPECT_FALSE(processor.IsColumnAssigned(0));
    // The user stops before the third row.
    tallion_test::RecordingProcess process(2);
    EXPECT_EQ(processor.Process(process), kLProcessStopped);
    // Rows finished before the stop are kept, and the unit's end is still reported, with the
    // stopped result.
    EXPECT_EQ(processor.rows, (std::vector<std::string>{"佐藤||0", "鈴木||0"}));
    EXPECT_EQ(processor.begun, 1);
    EXPECT_EQ(processor.ended, kLProcessStopped);
    // The third row's status was shown before the stop took effect, though its cells never became
    // a row. The total of 3 leaves out the header.
    EXPECT_EQ(process.statuses.back(), "3行目（計3行）を読み込み中。");

    // A file that is not there: nothing begins.
    RecordingProcessor missing;
    missing.SetFilePath(Home().Path("none.csv").c_str());
    missing.Assign(0, 0);
    tallion_test::RecordingProcess quiet;
    // A missing file gives the result "done", so "begun" is what shows that no import started.
    EXPECT_EQ(missing.Process(quiet), kLProcessDone);
    EXPECT_EQ(missing.begun, 0);
}

TEST(LIsValidUTF8Test, Sequences) {
    EXPECT_TRUE(LIsValidUTF8("abc", 3));
    // The last character lies outside the basic plane and takes four bytes.
    EXPECT_TRUE(LIsValidUTF8("佐藤𠮷", strlen("佐藤𠮷")));
    // In order: an overlong form, a sequence cut short, an encoded surrogate, a value above
    // U+10FFFF and a continuation byte on its own.
    for (const char* bad : {"\xC0\xAF", "\xE3\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"})
        EXPECT_FALSE(LIsValidUTF8(bad, strlen(bad))) << bad;
}

} // namespace
