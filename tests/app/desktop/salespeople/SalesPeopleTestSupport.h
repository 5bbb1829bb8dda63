#pragma once
// The salesperson list's and the address-book import's tests: a business with two
// salespeople, one of them named by a record of every list that refers to salespeople.
#include "app/data/LSalesPersons.h"
#include "app/desktop/LSalesPersonDialog.h"
#include "app/desktop/LSalesPersonListWindow.h"
#include "app/layouts/DlgGendlgSALESPERSON.h"
#include "llib/qt/LStockDialogs.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {

// Every list whose records name a salesperson.
inline const char* const kSalesPersonLists[] = {
    "Invoices",  "InvoicesDrafts", "InvoicesRecurring", "Quotes",      "QuotesDrafts",
    "Orders",    "OrdersDrafts",   "OrdersRecurring",   "CreditNotes", "CreditNotesDrafts",
    "Customers",
};

class SalesPeopleTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_EQ(LSalesPersonAdd(Profile(), "伊藤"), kLSalesPersonSaved);
        ASSERT_EQ(LSalesPersonAdd(Profile(), "Sato"), kLSalesPersonSaved);
        for (const char* list : kSalesPersonLists)
            MakeRecord(list, "K1", {{"SalesPerson", "伊藤"}, {"Total", "100"}});
        MakeRecord("Invoices", "K2", {{"SalesPerson", "Sato"}});
    }
    static std::vector<std::string> Names(UserSteps& list) {
        std::vector<std::string> names;
        for (int row = 0; row < list.Rows(kLSalesPersonListView); ++row)
            names.push_back(list.Cell(kLSalesPersonListView, row, 0));
        return names;
    }
    static std::string Current(UserSteps& list) {
        const int row = list.Window().LVGetFirstSel(kLSalesPersonListView);
        return row < 0 ? "" : list.Cell(kLSalesPersonListView, row, 0);
    }
    static bool ToolEnabled(UserSteps& list, int command) {
        return dynamic_cast<LSalesPersonListWindow&>(list.Window()).IsToolBarItemEnabled(command);
    }
    std::vector<std::string> StoredNames() {
        return StoredRecord::Keys(SharedFolder(), "SalesPerson");
    }
    void OpenList() {
        Kit().Run([&] { LOpenSalesPersonList(Kit().HostView(), Profile()); });
    }
    static void Grab(UserSteps& steps, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            steps.Grab(path);
    }
};

} // namespace tallion_test
