#pragma once
// CSV imports of master records: one row makes or updates one item, or one customer (and the
// salesperson it names). Only the fields whose columns are assigned are written.

#include "app/import/LProcessImportBusiness.h"

extern const LCSVField kLItemImportFields[];
extern const LCSVField kLCustomerImportFields[];
inline constexpr const char* kLItemsCSVImportSection = "ItemsCSVImport";
inline constexpr const char* kLCustomerCSVImportSection = "CustomerCSVImport";

class ProcessImportItems : public LProcessImportBusiness {
public:
    ProcessImportItems(LProfile& business, const char* section, const LCSVField* table);
    LProcessResult OnCSVRowFinish(LProcessInterface& process) override;

private:
    int m_iHighestTaxNumber = 2;
};

class ProcessImportCustomers : public LProcessImportBusiness {
public:
    ProcessImportCustomers(LProfile& business, const char* section, const LCSVField* table);
    LProcessResult OnCSVRowFinish(LProcessInterface& process) override;
};
