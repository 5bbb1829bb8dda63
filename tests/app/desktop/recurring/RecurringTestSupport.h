/*
 * Gives the recurring tests a common starting point on top of the desktop test kit. SetUp stores
 * one customer and one item, MakeTemplate adds a template that refers to them, and the tests then
 * run the program and look at stored records or list windows.
 */
#pragma once
// The recurring windows' and runs' tests: a business with customers and items, templates
// written as record files, and the clock fixed on 2026-03-13 10:00 in Tokyo.
#include "app/data/LRecurring.h"
#include "app/data/LRecurringListRows.h"
#include "app/desktop/LRecurringEditSchedule.h"
#include "app/desktop/LRecurringGenerateDue.h"
#include "app/desktop/LRecurringGenerateWindow.h"
#include "app/desktop/LRecurringListWindow.h"
#include "app/desktop/LRecurringRuns.h"
#include "app/layouts/DlgGendlgRECURRINGORDERDIALOG.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {

class RecurringTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeRecord("Customers", "山田商店",
                   {{"Name", "山田商店"}, {"Email", "yamada@example.test"}, {"Balance", "0"}});
        // The value of 1200 differs from the template's 1000, so an invoice's total shows which of
        // the two prices was used.
        MakeRecord("Items", "W",
                   {{"Value", "1200"}, {"ManageInventory", "1"}, {"Quantity", "100"}});
    }
    // A template of list ("InvoicesRecurring" or "OrdersRecurring") for 山田商店 with one
    // line of item W at 1000 yen.
    void MakeTemplate(const char* list, const char* key,
                      std::initializer_list<std::pair<const char*, std::string>> schedule,
                      const char* customer = "山田商店") {
        // These fields are the defaults; the schedule is laid over them below.
        MakeRecord(list, key,
                   {{"Customer", customer},
                    {"Date", "2026-01-01"},
                    {"ItemCount", "1"},
                    {"Item1Code", "W"},
                    {"Item1Description", "保守"},
                    {"Item1Qty", "1"},
                    {"Item1UnitValue", "1000"},
                    {"Item1TaxName", "無し"},
                    {"Total", "1000"}});
        LRecord record;
        // A failed ASSERT returns from this function only, so the calling test goes on.
        ASSERT_TRUE(List(list).Open(record, key));
        // A name already written above is replaced: passing Item1Code swaps out W, which is how a
        // test gets a template whose item is gone.
        for (const auto& [name, value] : schedule)
            record.SetString(name, value.c_str());
        ASSERT_TRUE(record.Flush());
    }
    // Reads the keys from the shared folder, so it reports what was stored.
    std::vector<std::string> Keys(const char* list) const {
        return StoredRecord::Keys(SharedFolder(), list);
    }
    // One column's cells from the top row down; empty when the list has no rows.
    static std::vector<std::string> Column(UserSteps& list, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < list.Rows(kLRecurringListView); ++row)
            cells.push_back(list.Cell(kLRecurringListView, row, column));
        return cells;
    }
    static void Grab(UserSteps& steps, const char* name) {
        // An empty path skips the picture, while the steps around it still run.
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            steps.Grab(path);
    }
};

} // namespace tallion_test
