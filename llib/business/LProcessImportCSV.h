#pragma once
// The CSV import engine: reads a CSV file row by row and hands every cell of an assigned
// column to a row processor, which turns the rows into records. The engine knows nothing of
// record types; everything type-specific comes from the processor and its column table.
// A run is one unit for the processor: it begins before the first row and ends after the
// last, and what the processor wrote is kept only when the run ended whole (OnImportEnd).

#include "llib/gen/LCSVFileReader.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMap.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"
#include "llib/gen/LStringList.h"

// One importable field of a processor; a table ends with a row whose name is null. A
// field's position in its table is the field number the processor receives.
struct LCSVField {
    const char* name; // required fields carry "(必須)" or "（必須）" at the front
    bool required;
};

// The number of fields of a table.
int LCSVFieldCount(const LCSVField* fields);

class LProcessImportCSV {
public:
    // The lengths of the file path and the error text, and of one line of the result log.
    static constexpr size_t kTextSize = 260;

    LProcessImportCSV(const char* settingsSection, const LCSVField* fields);
    virtual ~LProcessImportCSV() = default;
    LProcessImportCSV(const LProcessImportCSV&) = delete;
    LProcessImportCSV& operator=(const LProcessImportCSV&) = delete;

    // The import run (the job of the progress window "作業をインポートしています").
    LProcessResult Process(LProcessInterface& process);
    // The result that ends or continues the import after a row's step answered result.
    LProcessResult CheckForErrorAndCancel(LProcessInterface& process, int row,
                                          LProcessResult result);

    // Stores one cell of an assigned column; an empty cell is passed too, so that an
    // assigned empty cell can clear a field while an unassigned field writes nothing.
    virtual LProcessResult CellDataImport(LProcessInterface& process, int field,
                                          const char* cell) = 0;
    virtual LProcessResult OnCSVRowStart(LProcessInterface& process) = 0;
    virtual LProcessResult OnCSVRowFinish(LProcessInterface& process) = 0;
    virtual LProcessResult OnCSVRowCancel(LProcessInterface& process) = 0;
    // The run's unit: begun before the first row (false fails the run), ended after the
    // last with the run's result; a run that did not end whole keeps nothing. OnImportEnd
    // answers the run's final result and may fill the error text with why nothing was kept.
    virtual bool OnImportBegin(LProcessInterface& process) { return (void)process, true; }
    virtual LProcessResult OnImportEnd(LProcessInterface& process, LProcessResult result) {
        return (void)process, result;
    }

    // Column choices: field number to CSV column, -1 for none; both maps hold the same
    // pairs.
    void ClearAssignments();
    void Assign(int field, int column);
    int GetAssignedColumn(int field) const;
    bool IsColumnAssigned(int column) const;

    const LCSVField* GetFields() const { return m_pFields; }
    int GetFieldCount() const { return LCSVFieldCount(m_pFields); }
    const char* GetSettingsSection() const { return m_szSettingsSection; }
    void SetFilePath(const char* path);
    const char* GetFilePath() const { return m_szFilePath; }
    // The encoding the file is read in; decided from the file unless the user chose one.
    void SetEncoding(LCSVEncoding encoding) { m_encoding = encoding; }
    LCSVEncoding GetEncoding() const { return m_encoding; }
    // The separator of the file's fields (ExcelCSVFileReader); 0, decided from the file,
    // unless the user chose one.
    void SetSeparator(char separator) { m_separator = separator; }
    char GetSeparator() const { return m_separator; }
    void SetFirstRow(int row) { m_iFirstRow = row; }
    int GetFirstRow() const { return m_iFirstRow; }
    int GetImported() const { return m_iImported; }
    int GetFailed() const { return m_iFailed; }
    const LStringListTemplate<char>& GetResultLog() const { return m_resultLog; }

protected:
    // Fills the error text that follows the row number of a failed row, cut at a whole
    // character.
    void SetErrorText(const char* text);
    void SetErrorTextF(const char* format, const char* argument);
    // Adds one line to the result log, cut at a whole character.
    void AddLogLine(const char* text);
    // Nothing of the run was kept: the imported rows do not count.
    void DropImported() { m_iImported = 0; }

    bool m_bLogErrors = true;
    char m_szErrorText[kTextSize] = {};

private:
    LProcessResult ImportRows(LProcessInterface& process, int rowsToImport, LCSVEncoding encoding,
                              char separator);
    // Fails a row whose assigned cell goes on after its closing quote, naming the cell.
    bool RefuseTextAfterQuote(const LCSVFileReader& reader);
    LProcessResult ImportRow(LProcessInterface& process, const LCSVFileReader& reader,
                             int rowNumber);
    void LogRow(int rowNumber, const char* text);

    LCSVEncoding m_encoding = kLCSVEncodingAuto;
    char m_separator = 0;
    int m_iFirstRow = 2;
    int m_iImported = 0;
    int m_iFailed = 0;
    char m_szSettingsSection[kTextSize] = {};
    const LCSVField* m_pFields;
    char m_szFilePath[kTextSize] = {};
    LStringListTemplate<char> m_resultLog;
    LMap<int, int> m_fieldToColumn;
    LMap<int, int> m_columnToField;
};

// Why a reader asked to read in an encoding stopped, as the result log says it after the
// row number: the column of a row that does not decode and in what, the rows of a file of
// mixed encodings, or the two readings of a file that reads either way (out holds
// kLFixedBufferSize bytes).
void LCSVDescribeReadError(char* out, const LCSVFileReader& reader, LCSVEncoding asked);
// The same as the wizard's first page says it: a sentence that names the row, or for a file
// of mixed encodings or of two readings, a line of what to do and a line of where.
void LCSVDescribeRefusal(char* out, const LCSVFileReader& reader, LCSVEncoding asked);
// What the wizard's first page says of a file that reader read to its end, delivering rows
// rows, the encoding asked being asked (and the separator, 0 when none was): the encoding
// and separator it is read in, or, with
// false, why it cannot be imported (refused for its encoding, no rows at all, or a first row
// that cannot be read); out holds kLFixedBufferSize * 2 bytes.
bool LCSVDescribeReading(char* out, const LCSVFileReader& reader, LCSVEncoding asked,
                         char askedSeparator, int rows);
// Whether a reader stopped for the encoding of the file (before a row was read, when the
// encoding was decided from the file).
bool LCSVIsRefusedForEncoding(const LCSVFileReader& reader);
// The encoding to ask for to read a file again as a reader read it.
LCSVEncoding LCSVEncodingOf(LTextEncoding encoding);

// What is said of a file without rows.
inline constexpr const char* kLCSVNoRowsText = "このファイルには行がありません。";

// The job of the import's progress window.
inline LProcessResult Process(LProcessInterface& process, LProcessImportCSV& processor) {
    return processor.Process(process);
}
