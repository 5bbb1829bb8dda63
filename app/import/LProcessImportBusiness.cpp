/*
 * Turns the rows of a CSV run into one all-or-nothing change of a business. Beginning the run
 * opens a staged unit; each row start empties the cell store, the cells then arrive one by one by
 * field index, and derived classes can read them back through helpers that leave the row's error
 * text behind on a refusal. The end of the run commits the unit or drops it with a reason in the
 * log, so the staged view is usable only between the two.
 */
#include "app/import/LProcessImportBusiness.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordText.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kSavingStatus = "インポートしたデータを保存しています...";
constexpr const char* kStoppedText = "インポートが中止されました";
constexpr const char* kFailedText = "ファイルを最後まで読めませんでした";
constexpr const char* kNoStagingText = "作業フォルダを作れませんでした";
constexpr const char* kCommitFailedText = "データを保存できませんでした";
constexpr const char* kRefusedRowsText = "取り込めない行があります（上の行番号）";
constexpr const char* kRequiredMarks[] = {"(必須)", "（必須）"};
// How much of a refused cell its message shows.
constexpr size_t kShownCellBytes = 40;

} // namespace

LProcessImportBusiness::LProcessImportBusiness(LProfile& business, const char* settingsSection,
                                               const LCSVField* fields)
    : LProcessImportCSV(settingsSection, fields), m_business(business),
      m_cells(static_cast<size_t>(LCSVFieldCount(fields))),
      m_given(static_cast<size_t>(LCSVFieldCount(fields)), false) {}

bool LProcessImportBusiness::OnImportBegin(LProcessInterface&) {
    m_pUnit.Set(new LStagedUnit(m_business));
    if (m_pUnit->IsOpen())
        return true;
    // The unit's error is read before the unit is dropped; no unit stays behind a run that could
    // not begin.
    SetErrorText(LImportWithSystemError(kNoStagingText, m_pUnit->GetError()).c_str());
    m_pUnit.Set(nullptr);
    return false;
}

// Refused rows, the work after the last row and the commit are looked at in this order, each only
// while the result is still done. The reason stays null until one of them fails, so a null reason
// with another result means that the run itself was stopped or failed.
LProcessResult LProcessImportBusiness::OnImportEnd(LProcessInterface& process,
                                                   LProcessResult result) {
    const char* reason = nullptr;
    // Owns the composed message that reason may point into, so it must live until the last use of
    // reason, after the unit is gone.
    std::string failure;
    // A refused row refuses the file: what it would have written is missing from the rest.
    if (result == kLProcessDone && GetFailed() > 0)
        result = kLProcessFailed, reason = kRefusedRowsText;
    if (result == kLProcessDone && !OnRowsDone(process)) {
        failure = LImportWithSystemError(kCommitFailedText, m_iSaveError);
        result = kLProcessFailed, reason = failure.c_str();
    }
    // Cleared once used, so that a later run does not report this one's error.
    m_iSaveError = 0;
    if (result == kLProcessDone) {
        process.SetStatus(kSavingStatus, 1);
        switch (m_pUnit->Commit(process)) {
        case kLStagedCommitted:
            break;
        case kLStagedConflict:
            result = kLProcessFailed, reason = kLStagedConflictText;
            break;
        case kLStagedFailed:
            failure = LImportWithSystemError(kCommitFailedText, m_pUnit->GetError());
            result = kLProcessFailed, reason = failure.c_str();
            break;
        }
    } else if (!reason) {
        reason = result == kLProcessStopped ? kStoppedText : kFailedText;
    }
    m_pUnit.Set(nullptr);
    if (result != kLProcessDone) {
        m_bKeptNothing = true;
        DropImported();
        char line[kTextSize * 2];
        tplsnprintf(line, sizeof line, "%s%s", kLImportNothingKeptText, reason);
        AddLogLine(line);
        SetErrorText(reason);
    }
    return result;
}

LProcessResult LProcessImportBusiness::OnCSVRowStart(LProcessInterface&) {
    // Without this, a row with fewer cells than the one before it would keep that row's last cells
    // as its own.
    for (size_t field = 0; field < m_cells.size(); ++field) {
        m_cells[field].clear();
        m_given[field] = false;
    }
    return kLProcessDone;
}

LProcessResult LProcessImportBusiness::CellDataImport(LProcessInterface&, int field,
                                                      const char* cell) {
    // A field index outside the table is passed over without failing the row.
    if (field >= 0 && static_cast<size_t>(field) < m_cells.size()) {
        m_cells[field] = cell;
        m_given[field] = true;
    }
    return kLProcessDone;
}

const char* LProcessImportBusiness::FieldName(int field) const {
    // The result points into the field table, behind the mark when there is one; nothing is
    // copied.
    const char* name = GetFields()[field].name;
    for (const char* mark : kRequiredMarks)
        if (strncmp(name, mark, strlen(mark)) == 0)
            return name + strlen(mark);
    return name;
}

void LProcessImportBusiness::DescribeCell(int field, char* out) const {
    if (field < 0 || !Given(field)) {
        tplsnprintf(out, kLFixedBufferSize, "「%s」", field < 0 ? "" : FieldName(field));
        return;
    }
    char cell[kShownCellBytes + 1];
    LCharsetsCopyCut(cell, sizeof cell, Cell(field), strlen(Cell(field)));
    // The assigned column counts from 0 and the message from 1: column 14 is shown as 15.
    tplsnprintf(out, kLFixedBufferSize, "%d列目「%s」の「%s」", GetAssignedColumn(field) + 1,
                FieldName(field), cell);
}

// The four Read methods pass their outcome through here, so a refused cell is worded alike
// whichever kind of number was wanted. A successful read leaves the error text untouched.
bool LProcessImportBusiness::CheckRead(int field, LImportNumberRead read) {
    if (read == LImportNumberRead::kRead)
        return true;
    char cell[kLFixedBufferSize];
    DescribeCell(field, cell);
    char text[kTextSize * 2];
    tplsnprintf(text, sizeof text, "%s%s", cell, LImportNumberReadText(read));
    SetErrorText(text);
    return false;
}

bool LProcessImportBusiness::ReadNumber(int field, LImportNumber& number) {
    return CheckRead(field, LImportReadNumber(Staged(), Cell(field), number));
}

bool LProcessImportBusiness::ReadPercent(int field, LImportNumber& number) {
    return CheckRead(field, LImportReadPercent(Staged(), Cell(field), number));
}

bool LProcessImportBusiness::ReadAmount(int field, long long& amount) {
    return CheckRead(field, LImportReadAmount(Staged(), Cell(field), amount));
}

bool LProcessImportBusiness::ReadPrice(int field, long long& amount, int& digits) {
    return CheckRead(field, LImportReadPrice(Staged(), Cell(field), amount, digits));
}

LProcessResult LProcessImportBusiness::FailRow(const char* reason) {
    SetErrorText(reason);
    return kLProcessFailed;
}

LProcessResult LProcessImportBusiness::FailRow(const char* format, const char* argument) {
    SetErrorTextF(format, argument);
    return kLProcessFailed;
}

LProcessResult LProcessImportBusiness::FailSave(const char* what) {
    // Taken first, because the logging and string work below may change errno.
    const int error = errno;
    LOGERRORF("インポートの%sを保存できませんでした: %s", what, strerror(error));
    const std::string text = std::string(what) + "を保存できませんでした";
    return FailRow(LImportWithSystemError(text.c_str(), error).c_str());
}

bool LProcessImportBusiness::CheckKey(int field, const char* key) {
    if (LRecordKeyFits(key))
        return true;
    char cell[kLFixedBufferSize], text[kLFixedBufferSize * 2];
    DescribeCell(field, cell);
    LImportDescribeLongKey(text, cell);
    SetErrorText(text);
    return false;
}
