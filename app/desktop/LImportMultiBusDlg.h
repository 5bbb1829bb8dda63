#pragma once
// The imports from another business of the item list and the customer list: the other
// businesses above, the records of the chosen one below, all ticked; "インポート" copies the
// ticked records the open business does not have yet, under a progress window.

#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"

#include <string>
#include <vector>

class LProfile;
class LRecord;

class LImportMultiBusDlgBase : public LDialog {
public:
    explicit LImportMultiBusDlgBase(LProfile& business) : m_business(business) {}

    void InitDialog() override;
    void Command(int id, int detail) override;
    void EnableControls() override;
    void DestroyDialog() override;

protected:
    virtual const LVColDynamicGlobal* RecordColumns() const = 0;
    // The record columns that show amounts, ended by -1.
    virtual const int* AmountColumns() const;
    virtual const char* RecordList() const = 0;
    // The texts of one record's row.
    virtual std::vector<std::string> RowTexts(const LRecord& record, const char* key,
                                              int otherDigits) = 0;
    void FillBusinessList();
    void FillRecordList();
    // The folder of the one selected business; empty unless exactly one is selected.
    std::string SelectedFolder();
    std::vector<std::string> TickedKeys();

    LProfile& m_business;
    LListViewSorter m_businessSorter;
    LListViewSorter m_recordSorter;
};

class LItemListImportMultiBusDlg : public LImportMultiBusDlgBase {
public:
    using LImportMultiBusDlgBase::LImportMultiBusDlgBase;
    bool CmOk() override;
    void CmHelp() override;

    bool bImportTaxes = false;
    bool bImportDefaultRate = false;

private:
    const LVColDynamicGlobal* RecordColumns() const override;
    const int* AmountColumns() const override;
    const char* RecordList() const override;
    std::vector<std::string> RowTexts(const LRecord& record, const char* key,
                                      int otherDigits) override;
};

class LCustomerListImportMultiBusDlg : public LImportMultiBusDlgBase {
public:
    using LImportMultiBusDlgBase::LImportMultiBusDlgBase;
    bool CmOk() override;
    void CmHelp() override;

private:
    const LVColDynamicGlobal* RecordColumns() const override;
    const char* RecordList() const override;
    std::vector<std::string> RowTexts(const LRecord& record, const char* key,
                                      int otherDigits) override;
};
