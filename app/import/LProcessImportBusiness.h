#pragma once
// The row processors of one business: every CSV run is one staged unit (LStagedUnit.h), so
// that a stopped or failed run, or one with a refused row, keeps nothing (every refused row
// is logged) and a finished one goes in whole. A
// row's cells are kept by field until the row is finished; a field whose column is not
// assigned was not given and writes nothing.

#include "app/data/LStagedUnit.h"
#include "app/import/LImportCells.h"
#include "llib/business/LProcessImportCSV.h"

#include <cerrno>
#include <string>
#include <vector>

class LProcessImportBusiness : public LProcessImportCSV {
public:
    LProcessImportBusiness(LProfile& business, const char* settingsSection,
                           const LCSVField* fields);

    bool OnImportBegin(LProcessInterface& process) override;
    LProcessResult OnImportEnd(LProcessInterface& process, LProcessResult result) override;
    LProcessResult CellDataImport(LProcessInterface& process, int field, const char* cell) override;
    LProcessResult OnCSVRowStart(LProcessInterface& process) override;
    LProcessResult OnCSVRowCancel(LProcessInterface&) override { return kLProcessDone; }

    LProfile& GetBusiness() { return m_business; }
    // Whether a run that began kept nothing (stopped, failed or refused); its log says why.
    bool KeptNothing() const { return m_bKeptNothing; }

protected:
    // The staged view the rows write to, while the run lasts.
    LProfile& Staged() { return m_pUnit->GetProfile(); }
    // Work on the staged view after the last row and before the commit (balances).
    virtual bool OnRowsDone(LProcessInterface& process) { return (void)process, true; }
    // Whether the row gave the field a cell, and its text ("" when not).
    bool Given(int field) const { return m_given[field]; }
    const char* Cell(int field) const { return m_cells[field].c_str(); }
    // The number, amount or unit price in a field's cell (0 when the field was not given
    // or its cell is empty); false, with the row's error text naming the cell's column,
    // when the cell holds no number that can be kept. Nothing of a file with such a row
    // goes in.
    bool ReadNumber(int field, LImportNumber& number);
    bool ReadPercent(int field, LImportNumber& number);
    bool ReadAmount(int field, long long& amount);
    bool ReadPrice(int field, long long& amount, int& digits);
    // A field's cell as a refusal names it: "15列目「数量」「1,000」", or the field alone
    // when the row did not give it; out holds kLFixedBufferSize bytes.
    void DescribeCell(int field, char* out) const;
    // A field's title without its required mark.
    const char* FieldName(int field) const;
    // Fails the row with a reason after its row number.
    LProcessResult FailRow(const char* reason);
    LProcessResult FailRow(const char* format, const char* argument);
    // Fails the row whose record (what) could not be saved, naming the system's error; call
    // it right after the failed save.
    LProcessResult FailSave(const char* what);
    // Keeps the system's error of a save that failed after the last row, for the run's
    // message; call it right after the failed save.
    void NoteSaveError() { m_iSaveError = errno; }
    // Whether key can name a record; false, with the row's error text naming the field's
    // cell and the limit, when its file name would be too long.
    bool CheckKey(int field, const char* key);

private:
    // Fills the error text for a field whose cell was read so; true when it was read.
    bool CheckRead(int field, LImportNumberRead read);

    LProfile& m_business;
    LPtr<LStagedUnit> m_pUnit;
    std::vector<std::string> m_cells;
    std::vector<bool> m_given;
    bool m_bKeptNothing = false;
    int m_iSaveError = 0;
};

// Why a run kept nothing, as its last log line says.
inline constexpr const char* kLImportNothingKeptText = "何もインポートされていません：";
