#pragma once
// The changes of a customer or an item that come from no editor, run on the default business
// while a page or a sheet is open on the record: a CSV import of items or customers, the
// deletion of a tax (the rest renumbered), every item reset to no tax, a tax chosen in the
// items list, the rename of the customer's salesperson or group. Each names the field it writes and the value that must stay after the open
// page's or sheet's save.

#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomerGroups.h"
#include "app/data/LItemListRows.h"
#include "app/data/LTaxListChanges.h"
#include "app/import/ProcessImportMasterRecords.h"
#include "tests/app/web/WebBusinessFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace web_kit {

inline constexpr const char* kWrittenCustomer = "山田商店";
inline constexpr const char* kWrittenItem = "A1";

// The taxes 旧税 5 %, 軽減税率 8 % and 標準税率 10 %, and A1 of 軽減税率 (its position 3 of the
// item's choices, 0 and 1 being the default and the no-tax entry).
inline void SeedThreeTaxes() {
    SeedRecord("", kLListMisc, kLTaxOptionsRecord,
               {{"TaxSystem", "3"},
                {"DefaultRate", "3"},
                {"TaxName1", "旧税"},
                {"TaxRate1", "5.000000/0.000000/0"},
                {"TaxName2", "軽減税率"},
                {"TaxRate2", "8.000000/0.000000/0"},
                {"TaxName3", "標準税率"},
                {"TaxRate3", "10.000000/0.000000/0"}});
    SeedRecord("", kLListItems, kWrittenItem, {{"TaxRate", "3"}});
}

// The customer's salesperson 佐藤 and group 卸.
inline void SeedSalesPersonAndGroup() {
    SeedRecord("", kLListSalesPerson, "佐藤", {});
    SeedRecord("", kLListCustomerGroups, "卸", {});
    SeedRecord("", kLListCustomers, kWrittenCustomer, {{"SalesPerson", "佐藤"}, {"Group", "卸"}});
}

// The CSV file's rows (a heading first) imported into the default business by processor,
// column i assigned to field columns[i].
inline void ImportCSV(LProcessImportCSV& processor, const std::string& rows,
                      const std::vector<int>& columns) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tallion-writer-" + std::to_string(getpid()) + ".csv"))
                                 .string();
    std::ofstream(path, std::ios::binary) << rows;
    processor.SetFilePath(path.c_str());
    for (size_t field = 0; field < columns.size(); ++field)
        processor.Assign(static_cast<int>(field), columns[field]);
    LProcessInterfaceVoid process;
    EXPECT_EQ(processor.Process(process), kLProcessDone);
    EXPECT_EQ(processor.GetFailed(), 0);
    std::remove(path.c_str());
}

struct RecordWriter {
    const char* name;
    const char* list;
    const char* key;
    // Before the page or sheet opens.
    std::function<void()> seed;
    std::function<void()> write;
    // What the writer stored, which the page's or sheet's save must not take back.
    const char* field;
    const char* value;
};

inline const std::vector<RecordWriter>& RecordWriters() {
    static const std::vector<RecordWriter> writers = {
        {"an items import", kLListItems, kWrittenItem, [] {},
         [] {
             LProfile business(nullptr, nullptr);
             ProcessImportItems processor(business, kLItemsCSVImportSection, kLItemImportFields);
             ImportCSV(processor, "code,price\nA1,1500\n", {0, -1, 1});
         },
         "Value", "1500"},
        {"a customers import", kLListCustomers, kWrittenCustomer, [] {},
         [] {
             LProfile business(nullptr, nullptr);
             ProcessImportCustomers processor(business, kLCustomerCSVImportSection,
                                              kLCustomerImportFields);
             ImportCSV(processor,
                       std::string("name,phone\n") + kWrittenCustomer + ",06-2222-3333\n",
                       {0, -1, -1, -1, -1, 1});
         },
         "Phone", "06-2222-3333"},
        // 軽減税率 becomes tax 1: the item's position 2.
        {"a tax deleted", kLListItems, kWrittenItem, SeedThreeTaxes,
         [] {
             LProfile business(nullptr, nullptr);
             LTaxDeletion deletion;
             EXPECT_EQ(LTaxDeleteRates(business, {1}, deletion), kLTaxDeleted);
         },
         "TaxRate", "2"},
        {"every item reset to no tax", kLListItems, kWrittenItem, SeedThreeTaxes,
         [] {
             LProfile business(nullptr, nullptr);
             LTaxResetItemsToNoTax(business);
         },
         "TaxRate", "1"},
        {"a tax chosen in the items list", kLListItems, kWrittenItem, SeedThreeTaxes,
         [] {
             LProfile business(nullptr, nullptr);
             EXPECT_TRUE(LItemListSetTaxRate(business, kWrittenItem, 4));
         },
         "TaxRate", "4"},
        {"its salesperson renamed", kLListCustomers, kWrittenCustomer, SeedSalesPersonAndGroup,
         [] {
             LProfile business(nullptr, nullptr);
             LSalesPersonChangeRefProcess job(business, "佐藤", "鈴木", true);
             LProcessInterfaceVoid quiet;
             EXPECT_EQ(Process(quiet, job), kLProcessDone);
         },
         "SalesPerson", "鈴木"},
        {"its group renamed", kLListCustomers, kWrittenCustomer, SeedSalesPersonAndGroup,
         [] {
             LProfile business(nullptr, nullptr);
             EXPECT_EQ(LCustomerGroupRename(business, "卸", "小売", true),
                       LCustomerGroupSaveResult::kSaved);
         },
         "Group", "小売"},
    };
    return writers;
}

} // namespace web_kit
