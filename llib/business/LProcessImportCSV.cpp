/*
 * Imports a CSV file in two passes: Process reads it once to count its rows and settle encoding
 * and separator, then ImportRows reads it again and passes the cells of assigned columns to the
 * processor's virtual steps. The answer to each row step goes through CheckForErrorAndCancel,
 * which logs a failed row, has it cancelled and decides whether the run goes on. The free
 * functions turn a reader's error state into the texts of the log and the wizard, with
 * DescribeEncodingRefusal as the common source for files whose encoding is in doubt.
 */
#include "llib/business/LProcessImportCSV.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned kFileLockTimeoutMs = 5000;
constexpr const char* kImportingStatus = "CSVからデータをインポートしています...";
constexpr const char* kFinishedStatus = "インポート完了";
constexpr const char* kReadingRowStatus = "%d行目（計%d行）を読み込み中。";
constexpr const char* kRowLogLine = "行番号#%04d：%s";
constexpr const char* kCancelledText = "インポート作業がユーザーによりキャンセルされました";

// How many ranges of rows a refusal names; the rest it counts.
constexpr size_t kNamedRowRanges = 3;
// How much of a cell a refusal shows.
constexpr size_t kShownCellBytes = 30;

// Trailing characters below "!" other than the separator are no part of an unquoted last
// cell.
bool EndsWithEmptyCell(const char* row, char separator) {
    // With a comma as separator, "a,b,\r\n" loses its line end and then shows the comma, so the
    // answer is true. The separator test in the loop matters for tabs, which are below "!"
    // themselves and would otherwise be stripped as blanks.
    size_t length = strlen(row);
    while (length > 0 && static_cast<unsigned char>(row[length - 1]) < '!' &&
           row[length - 1] != separator)
        --length;
    return length > 0 && row[length - 1] == separator;
}

// "1～2、4、7行目", or "1～2、4、7行目ほか5行" when there are more ranges.
std::string RowRanges(const std::vector<int>& rows) {
    std::string text;
    size_t ranges = 0, named = 0;
    // Rows must be ascending without duplicates for runs to be found. For 1, 2, 4, 7, 9, 10 the
    // loop names 1～2, 4 and 7 and stops with named at 4, so the text ends in "ほか2行": the rest is
    // counted in rows, not ranges.
    for (size_t i = 0; i < rows.size() && ranges < kNamedRowRanges; ++ranges) {
        size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        text += (ranges ? "、" : "") + std::to_string(rows[i]);
        if (last > i)
            text += "～" + std::to_string(rows[last]);
        named += last - i + 1;
        i = last + 1;
    }
    text += "行目";
    if (named < rows.size())
        text += "ほか" + std::to_string(rows.size() - named) + "行";
    return text;
}

// A cell as a refusal shows it: its start, cut at a whole character.
std::string ShownCell(const LStringLongTemplate<char>& cell) {
    char shown[kShownCellBytes + 1];
    LCharsetsCopyCut(shown, sizeof shown, cell.c_str(), cell.GetLength());
    // A shorter copy is the sign that the cell was cut. Ten characters of three bytes just fit the
    // 30 bytes and get no "…"; an eleventh is dropped and the mark takes its place.
    return std::string(shown) + (strlen(shown) < cell.GetLength() ? "…" : "");
}

// A file refused for its rows' encodings: what was found, the rows or cell it was found
// in, and what the user can do.
struct EncodingRefusal {
    // The verdict and the advice point to string literals and need no owner, while the details are
    // copied out of a local buffer that ends with DescribeEncodingRefusal.
    const char* verdict;
    std::string details;
    const char* advice;
};

bool DescribeEncodingRefusal(const LCSVFileReader& reader, EncodingRefusal& refusal) {
    const LCSVEncodingReport& report = reader.GetEncodingReport();
    char details[kLFixedBufferSize];
    switch (reader.GetError()) {
    case kLCSVReadMixedEncodings:
        tplsnprintf(details, sizeof details, "UTF-8：%s、Shift_JIS：%s",
                    RowRanges(report.utf8Rows).c_str(), RowRanges(report.shiftJISRows).c_str());
        refusal = {"文字コードが混在しています", details, "一つの文字コードで保存し直してください"};
        return true;
    case kLCSVReadTwoReadings:
        tplsnprintf(details, sizeof details,
                    "%d行目の%d列目：UTF-8 なら「%s」、Shift_JIS なら「%s」", reader.GetErrorRow(),
                    reader.GetErrorColumn(), ShownCell(report.utf8Cell).c_str(),
                    ShownCell(report.shiftJISCell).c_str());
        refusal = {"UTF-8 としても Shift_JIS としても読めます", details,
                   "文字コードを選んでください"};
        return true;
    default:
        // The refusal is left untouched for other errors, and the callers go on to their own
        // texts.
        return false;
    }
}

} // namespace

int LCSVFieldCount(const LCSVField* fields) {
    // A null table counts as 0 fields; any other is read up to its row with a null name, so that
    // row must be there.
    int count = 0;
    while (fields && fields[count].name)
        ++count;
    return count;
}

void LCSVDescribeReadError(char* out, const LCSVFileReader& reader, LCSVEncoding asked) {
    EncodingRefusal refusal;
    // Refusals that concern the whole file come first, as they name their own rows. The texts
    // further down leave the row number out, because the callers put it in front.
    if (DescribeEncodingRefusal(reader, refusal)) {
        tplsnprintf(out, kLFixedBufferSize, "%s（%s）。%s", refusal.verdict,
                    refusal.details.c_str(), refusal.advice);
        return;
    }
    switch (reader.GetError()) {
    case kLCSVReadCannotOpen:
        utf8strlcpy(out, "ファイルを開けませんでした", kLFixedBufferSize);
        return;
    case kLCSVReadRowTooLong: {
        // The limit as the reader applies it: to the row's text in UTF-8.
        char digits[32], limit[kLFixedBufferSize];
        tplsnprintf(digits, sizeof digits, "%zu", reader.GetMaxRowBytes());
        LFixedLengthStringWriterTemplate<char> writer(limit, sizeof limit - 1);
        LLocaleWriteGroupedDigits(writer, digits, ",");
        writer.Terminate();
        tplsnprintf(out, kLFixedBufferSize, "行が長すぎます（UTF-8 で %s バイトまで）", limit);
        return;
    }
    case kLCSVReadUnclosedQuote:
        utf8strlcpy(out, "引用符が閉じられていません", kLFixedBufferSize);
        return;
    case kLCSVReadUndecodable:
        // When the encoding was left to the file, the text names both candidates; when one was
        // asked for, only the one the reader used.
        if (asked == kLCSVEncodingAuto)
            tplsnprintf(out, kLFixedBufferSize,
                        "%d列目に UTF-8 としても Shift_JIS としても読めない文字があります",
                        reader.GetErrorColumn());
        else
            tplsnprintf(out, kLFixedBufferSize, "%d列目に %s として読めない文字があります",
                        reader.GetErrorColumn(), LTextEncodingName(reader.GetEncoding()));
        return;
    default:
        // An error without a text here, or no error, gives an empty string, so out is terminated
        // on every path.
        out[0] = 0;
    }
}

void LCSVDescribeRefusal(char* out, const LCSVFileReader& reader, LCSVEncoding asked) {
    EncodingRefusal refusal;
    if (DescribeEncodingRefusal(reader, refusal)) {
        tplsnprintf(out, kLFixedBufferSize, "%s。%s。\n%s", refusal.verdict, refusal.advice,
                    refusal.details.c_str());
        return;
    }
    char reason[kLFixedBufferSize];
    LCSVDescribeReadError(reason, reader, asked);
    // The reason is worded to follow the row number: an undecodable cell in row 3, column 2 gives
    // "3行目の2列目に…".
    tplsnprintf(out, kLFixedBufferSize, "%d行目の%s。", reader.GetErrorRow(), reason);
}

namespace {

const char* SeparatorName(char separator) {
    switch (separator) {
    case '\t':
        return "タブ区切り";
    case ',':
        return "カンマ区切り";
    default:
        return "1列（区切りなし）";
    }
}

} // namespace

bool LCSVDescribeReading(char* out, const LCSVFileReader& reader, LCSVEncoding asked,
                         char askedSeparator, int rows) {
    const size_t size = kLFixedBufferSize * 2;
    // This is tested whatever rows is, since in an encoding the user chose an undecodable row can
    // come after rows that were delivered.
    if (LCSVIsRefusedForEncoding(reader)) {
        LCSVDescribeRefusal(out, reader, asked);
        return false;
    }
    if (rows == 0 && reader.GetError() == kLCSVReadOK) {
        utf8strlcpy(out, kLCSVNoRowsText, size);
        return false;
    }
    // Without its first row the file has no headers to match.
    if (rows == 0 && reader.GetError() != kLCSVReadCannotOpen) {
        LCSVDescribeRefusal(out, reader, asked);
        return false;
    }
    // An error after the first row, such as a quote left open in row 5, still gets here and
    // answers true: the headers can be matched, and the counting pass of Process fails the file
    // later. The wording "判別" is used only when both encoding and separator were left to the file.
    tplsnprintf(out, size,
                asked == kLCSVEncodingAuto && !askedSeparator
                    ? "このファイルを %s・%sと判別して読み込みます。"
                    : "このファイルを %s・%sとして読み込みます。",
                LTextEncodingName(reader.GetEncoding()), SeparatorName(reader.GetSeparator()));
    return true;
}

bool LCSVIsRefusedForEncoding(const LCSVFileReader& reader) {
    const LCSVReadError error = reader.GetError();
    return error == kLCSVReadUndecodable || error == kLCSVReadMixedEncodings ||
           error == kLCSVReadTwoReadings;
}

// The answer is never kLCSVEncodingAuto, so a reader given it does not decide again. Both UTF-16
// byte orders give the same value, which means the order itself is not passed on.
LCSVEncoding LCSVEncodingOf(LTextEncoding encoding) {
    switch (encoding) {
    case kLTextEncodingUTF16LE:
    case kLTextEncodingUTF16BE:
        return kLCSVEncodingUTF16;
    case kLTextEncodingShiftJIS:
        return kLCSVEncodingShiftJIS;
    default:
        return kLCSVEncodingUTF8;
    }
}

// Only the pointer to the field table is kept, so the table must outlive the processor. One "/" is
// dropped at most: "a//" becomes "a/".
LProcessImportCSV::LProcessImportCSV(const char* settingsSection, const LCSVField* fields)
    : m_pFields(fields) {
    // A trailing "/" of the section name is dropped.
    utf8strlcpy(m_szSettingsSection, settingsSection, sizeof m_szSettingsSection);
    size_t length = strlen(m_szSettingsSection);
    if (length > 0 && m_szSettingsSection[length - 1] == '/')
        m_szSettingsSection[length - 1] = 0;
}

void LProcessImportCSV::SetFilePath(const char* path) {
    LCharsetsCopyCut(m_szFilePath, sizeof m_szFilePath, path, strlen(path));
}

void LProcessImportCSV::ClearAssignments() {
    m_fieldToColumn.Clear();
    m_columnToField.Clear();
}

void LProcessImportCSV::Assign(int field, int column) {
    // The old column must be released before the new one is set. When field 2 moves from column 5
    // to 7, an entry left at 5 would make ImportRow store both columns in field 2.
    const int previous = GetAssignedColumn(field);
    if (previous >= 0)
        m_columnToField.Delete(previous);
    if (column < 0) {
        m_fieldToColumn.Delete(field);
        return;
    }
    m_fieldToColumn.SetValue(field, column);
    m_columnToField.SetValue(column, field);
}

int LProcessImportCSV::GetAssignedColumn(int field) const {
    return m_fieldToColumn.GetValue(field, -1);
}

bool LProcessImportCSV::IsColumnAssigned(int column) const {
    // Field numbers start at 0, so -1 can stand for a column without a field.
    return m_columnToField.GetValue(column, -1) >= 0;
}

void LProcessImportCSV::SetErrorText(const char* text) {
    LCharsetsCopyCut(m_szErrorText, sizeof m_szErrorText, text, strlen(text));
}

void LProcessImportCSV::SetErrorTextF(const char* format, const char* argument) {
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text, format, argument);
    SetErrorText(text);
}

void LProcessImportCSV::AddLogLine(const char* text) {
    char line[kTextSize];
    LCharsetsCopyCut(line, sizeof line, text, strlen(text));
    m_resultLog.Add(line);
}

void LProcessImportCSV::LogRow(int rowNumber, const char* text) {
    char line[kLFixedBufferSize * 2];
    // The number is padded to four digits, so row 7 is logged as "行番号#0007：" and its text.
    tplsnprintf(line, sizeof line, kRowLogLine, rowNumber, text);
    AddLogLine(line);
}

LProcessResult LProcessImportCSV::CheckForErrorAndCancel(LProcessInterface& process, int row,
                                                         LProcessResult result) {
    if (result == kLProcessFailed) {
        ++m_iFailed;
        // The row's own error is logged before OnCSVRowCancel runs, because the cancel step may
        // put a text of its own in m_szErrorText.
        if (m_bLogErrors)
            LogRow(row, m_szErrorText);
        const LProcessResult cancel = OnCSVRowCancel(process);
        if (m_bLogErrors) {
            if (cancel == kLProcessFailed)
                LogRow(row, m_szErrorText);
            else if (cancel == kLProcessStopped)
                LogRow(row, kCancelledText);
        }
        // Cleared so that a later row that fails without setting a text is not logged with this
        // one.
        m_szErrorText[0] = 0;
        // The cancel step decides what a failed row means for the run: kLProcessDone lets the
        // import go on with the next row, anything else ends it.
        return cancel;
    }
    if (result == kLProcessStopped) {
        if (m_bLogErrors)
            LogRow(row, kCancelledText);
        // The answer is ignored here, as the run stops whether or not the row could be cancelled.
        OnCSVRowCancel(process);
        return kLProcessStopped;
    }
    return kLProcessDone;
}

LProcessResult LProcessImportCSV::Process(LProcessInterface& process) {
    // 1.
    process.SetStatus(kImportingStatus, 0);
    // 2. Counting pass: a file that cannot be read to its end, or has a row that is not
    // text in its encoding, fails before anything begins.
    int rows = 0;
    LCSVEncoding encoding = m_encoding;
    char separator = m_separator;
    {
        // The block ends this reader's life before ImportRows opens the same file with its own.
        ExcelCSVFileReader reader(m_szFilePath, kFileLockTimeoutMs, m_encoding, m_separator);
        for (; reader.IsRowValid(); reader.Next())
            ++rows;
        if (reader.GetError() != kLCSVReadOK && reader.GetError() != kLCSVReadCannotOpen) {
            ++m_iFailed;
            char reason[kLFixedBufferSize];
            LCSVDescribeReadError(reason, reader, m_encoding);
            // Logged whatever m_bLogErrors says, since this is the error of the run and not of a
            // single imported row.
            LogRow(reader.GetErrorRow(), reason);
            return kLProcessFailed;
        }
        if (rows == 0 && reader.GetError() == kLCSVReadOK) {
            AddLogLine(kLCSVNoRowsText);
            return kLProcessDone;
        }
        // The import pass reads as this pass did, without deciding again.
        encoding = LCSVEncodingOf(reader.GetEncoding());
        separator = reader.GetSeparator();
    }
    // 3.
    const int rowsToImport = rows + 1 - m_iFirstRow;
    if (rowsToImport <= 0) {
        // A header line alone holds no rows; a longer file ends before the first row.
        if (rows <= 1) {
            AddLogLine(kLCSVNoRowsText);
        } else {
            char line[kTextSize];
            tplsnprintf(line, sizeof line,
                        "最初の行（%d行目）がファイルの行数（%d行）を超えています", m_iFirstRow,
                        rows);
            AddLogLine(line);
        }
        return kLProcessDone;
    }
    // 4. to 6.
    if (!OnImportBegin(process)) {
        AddLogLine(m_szErrorText);
        return kLProcessFailed;
    }
    LProcessResult result = ImportRows(process, rowsToImport, encoding, separator);
    // Called for finished, failed and stopped runs alike, and its answer replaces the result: a
    // run whose rows all went through can still fail when they cannot be kept.
    result = OnImportEnd(process, result);
    if (result == kLProcessDone)
        process.SetStatus(kFinishedStatus, 0);
    return result;
}

LProcessResult LProcessImportCSV::ImportRows(LProcessInterface& process, int rowsToImport,
                                             LCSVEncoding encoding, char separator) {
    ExcelCSVFileReader reader(m_szFilePath, kFileLockTimeoutMs, encoding, separator);
    // Process returns early for zero or fewer rows, so this does not divide by zero.
    const double step = 1.0 / rowsToImport;
    double progress = 0;
    int rowNumber = 1;
    for (; reader.IsRowValid(); reader.Next(), ++rowNumber) {
        // Rows before the first one are still read and numbered, which keeps rowNumber equal to
        // the row's place in the file.
        if (rowNumber < m_iFirstRow)
            continue;
        // The stop is looked for between rows, before OnCSVRowStart, so no row is open and nothing
        // needs OnCSVRowCancel.
        if (process.IsToStop())
            return kLProcessStopped;
        progress += step;
        // Rounding in the summed steps, or a file that has grown since it was counted, could take
        // progress past 1.
        process.SetProgress(progress < 1 ? progress : 1);
        process.SetStatusF(1, kReadingRowStatus, rowNumber, rowsToImport);
        const LProcessResult result = ImportRow(process, reader, rowNumber);
        // A failed row that was cancelled without trouble comes back as kLProcessDone, so bad rows
        // alone do not end the loop.
        if (result != kLProcessDone)
            return result;
    }
    // A row the reader could not deliver fails the run: nothing after it was read.
    if (reader.GetError() != kLCSVReadOK) {
        ++m_iFailed;
        char reason[kLFixedBufferSize];
        LCSVDescribeReadError(reason, reader, encoding);
        LogRow(rowNumber, reason);
        return kLProcessFailed;
    }
    return kLProcessDone;
}

LProcessResult LProcessImportCSV::ImportRow(LProcessInterface& process,
                                            const LCSVFileReader& reader, int rowNumber) {
    LProcessResult result = OnCSVRowStart(process);
    LProcessResult checked = CheckForErrorAndCancel(process, rowNumber, result);
    // Both values are needed. When the start fails and the cancel succeeds, checked is
    // kLProcessDone while result is not: the row must be left without importing its cells, yet the
    // run goes on.
    if (checked != kLProcessDone || result != kLProcessDone)
        return checked;
    // Tested after OnCSVRowStart and before the first cell, so the row is refused with none of its
    // cells stored. RefuseTextAfterQuote has already set the error text that gets logged.
    if (RefuseTextAfterQuote(reader))
        return CheckForErrorAndCancel(process, rowNumber, kLProcessFailed);
    LStringLongTemplate<char> cell;
    int column = 0;
    // Cells arrive in the order of the file's columns, not of the field table. A row shorter than
    // the others makes no call for the columns it lacks.
    for (LCSVReaderRow row(reader); !row.IsFinished(); ++column) {
        const int field = m_columnToField.GetValue(column, -1);
        if (field < 0) {
            // The cell has to be passed over even though nobody wants it, or the next read would
            // deliver it under the wrong column number.
            row.SkipCol();
            continue;
        }
        row.GetCol(cell);
        result = CellDataImport(process, field, cell.c_str());
        checked = CheckForErrorAndCancel(process, rowNumber, result);
        if (checked != kLProcessDone || result == kLProcessFailed)
            return checked;
    }
    // A row that ends in a comma ends in an empty cell, which the splitter does not deliver.
    if (EndsWithEmptyCell(reader.GetRow(), reader.GetSeparator())) {
        // After the loop column is the number of cells delivered, which is also the index of the
        // empty one: "a,b," delivers columns 0 and 1 and leaves column at 2.
        const int field = m_columnToField.GetValue(column, -1);
        if (field >= 0) {
            result = CellDataImport(process, field, "");
            checked = CheckForErrorAndCancel(process, rowNumber, result);
            if (checked != kLProcessDone || result == kLProcessFailed)
                return checked;
        }
    }
    result = OnCSVRowFinish(process);
    checked = CheckForErrorAndCancel(process, rowNumber, result);
    if (checked != kLProcessDone)
        return checked;
    // A row whose finish failed but was cancelled cleanly also gets here; it was counted as failed
    // and must not count as imported too.
    if (result != kLProcessFailed)
        ++m_iImported;
    return kLProcessDone;
}

bool LProcessImportCSV::RefuseTextAfterQuote(const LCSVFileReader& reader) {
    const char* row = reader.GetRow();
    for (const LCSVTextAfterQuote& cell : LCSVFindTextAfterQuotes(row, reader.GetSeparator())) {
        // Text after a quote in a column nobody imports does no harm, so such a row is still
        // accepted.
        if (m_columnToField.GetValue(cell.column, -1) < 0)
            continue;
        size_t start = cell.start, length = cell.length;
        // Blanks are trimmed from both ends: start 10 and length 6 with two blanks before and one
        // after become 12 and 3. The length test comes first in both loops, so an all-blank cell
        // ends at length 0 without a read outside it.
        for (; length && LIsBlankByte(row[start]); ++start, --length) {
        }
        for (; length && LIsBlankByte(row[start + length - 1]); --length) {
        }
        LStringLongTemplate<char> text;
        text.AssignSubStringInternal(row, strlen(row), start, length);
        char message[kLFixedBufferSize * 2];
        // Columns count from 0 in the maps and from 1 in the message.
        tplsnprintf(message, sizeof message,
                    "%d列目の「%s」は閉じた引用符の後にも文字が続いています", cell.column + 1,
                    ShownCell(text).c_str());
        SetErrorText(message);
        return true;
    }
    return false;
}
