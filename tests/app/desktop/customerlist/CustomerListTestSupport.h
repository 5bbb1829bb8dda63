/*
 * Seeds a small set of customers before each test and gives tests two views to compare: the rows
 * an open list shows and the records the shared folder stores. Row helpers read the live window
 * through UserSteps, so an index holds only until the list is refilled, filtered or sorted again.
 */
#pragma once
// The customer list's tests: a yen business of five customers in two groups and the
// default one, one inactive, with two salespeople, and readers of the list's names.
#include "app/data/LCustomerListRows.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LCustomerListWindow.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tallion_test {

constexpr int kCustomerList = kLCustomerListView;

class CustomerListTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeRecord("CustomerGroups", "卸売", {{"Name", "卸売"}});
        MakeRecord("CustomerGroups", "Retail", {{"Name", "Retail"}});
        MakeRecord("SalesPerson", "佐藤", {{"Name", "佐藤"}});
        MakeRecord("SalesPerson", "鈴木", {{"Name", "鈴木"}});
        MakeRecord("Customers", "ABC商事",
                   {{"Balance", "120000"},
                    {"OldestDue", "2026-02-28"},
                    {"LastInvoice", "1001"},
                    {"SalesPerson", "佐藤"},
                    {"Group", "卸売"},
                    {"Phone", "03-1111-2222"},
                    {"FullAddress", "東京都港区1-2"}});
        // Has no Group or SalesPerson field, so the list shows it under "デフォルト" while Field gives
        // "(none)" for its group.
        MakeRecord("Customers", "伊藤商店",
                   {{"Balance", "0"}, {"Phone", "06-3333-4444"}, {"FullAddress", "大阪市北区3-4"}});
        // The lower-case "retail" differs from the group record "Retail" on purpose: choosing that
        // group must list both this customer and Baba.
        MakeRecord("Customers", "大野", {{"Balance", "-500"}, {"Group", "retail"}});
        MakeRecord("Customers", "上田工業", {{"Balance", "5000"}, {"Active", "0"}});
        MakeRecord("Customers", "Baba", {{"Balance", "300"}, {"Group", "Retail"}});
    }
    static std::vector<std::string> Names(UserSteps& list) {
        std::vector<std::string> names;
        for (int row = 0; row < list.Rows(kCustomerList); ++row)
            names.push_back(list.Cell(kCustomerList, row, kLCustomerListColName));
        return names;
    }
    // Sorts by byte value, not by the list's own order; compare it with Sorted, which orders the
    // expected names the same way.
    static std::vector<std::string> SortedNames(UserSteps& list) {
        std::vector<std::string> names = Names(list);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Gives -1 when the name is not among the rows shown, as for 上田工業 until inactive customers are
    // listed.
    static int RowOf(UserSteps& list, const std::string& name) {
        const std::vector<std::string> names = Names(list);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : int(found - names.begin());
    }
    // "(none)" tells a field that was never stored from one stored empty.
    std::string Field(const char* key, const char* name) const {
        const StoredRecord customer = Stored("Customers", key);
        return customer.Has(name) ? customer.Get(name) : "(none)";
    }
    std::vector<std::string> StoredCustomers() {
        return StoredRecord::Keys(SharedFolder(), "Customers");
    }
    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    // An empty path from ScreenshotPath skips the picture, and the test carries on.
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
};

} // namespace tallion_test
