/*
 * Writes the same four items and two tax rates before each test, then gives the test helpers to
 * read and click an open item list. The helpers taking a UserSteps work on the live window, so
 * they belong inside the script that runs while the list is open. StoredItems looks at the stored
 * records instead, so a test can compare what is shown with what is kept.
 */
#pragma once
// The item list's tests: the item sheet's fixture over a business of four items, two of
// them used, with readers of the list's codes and a cell's text.
#include "app/data/LItemListRows.h"
#include "app/desktop/LItemListTables.h"
#include "app/desktop/LItemListWindow.h"
#include "llib/qt/LCocoaToolbarImpl.h"
#include "tests/app/desktop/items/ItemSheetTestSupport.h"

#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace tallion_test {

constexpr int kItemList = kLItemListView;

class ItemListTest : public ItemSheetTest {
protected:
    void SetUp() override {
        ItemSheetTest::SetUp();
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減税率", 8)}, 1);
        // Searched for "wid" ignoring case, WID-1 and wid-4 match by code, BOLT only by its
        // description and NUT by neither. NUT also has no LastUsed.
        MakeRecord("Items", "WID-1",
                   {{"Description", "ウィジェット大"},
                    {"Value", "3980"},
                    {"TaxRate", "2"},
                    {"Quantity", "1250.000000"},
                    {"LastUsed", "2026-01-15"}});
        MakeRecord("Items", "BOLT",
                   {{"Description", "ミニWIDGET"}, {"Value", "120"}, {"LastUsed", "2026-03-10"}});
        MakeRecord("Items", "NUT", {{"Description", "ナット"}, {"Value", "30"}});
        MakeRecord("Items", "wid-4",
                   {{"Description", "widget 小"}, {"Value", "1500"}, {"LastUsed", "2025-12-01"}});
    }
    static std::vector<std::string> Codes(UserSteps& list) {
        std::vector<std::string> codes;
        for (int row = 0; row < list.Rows(kItemList); ++row)
            codes.push_back(list.Cell(kItemList, row, kLItemListColCode));
        return codes;
    }
    // Exact, case-sensitive match giving the row as shown now, or -1; with BOLT and NUT shown,
    // "NUT" gives 1. Sorting or filtering can make the number stale.
    static int RowOf(UserSteps& list, const std::string& code) {
        const std::vector<std::string> codes = Codes(list);
        const auto found = std::find(codes.begin(), codes.end(), code);
        return found == codes.end() ? -1 : int(found - codes.begin());
    }
    // The reference cast throws std::bad_cast if the script is running on another window.
    static LCocoaToolbarImpl& ToolBar(UserSteps& list) {
        return *dynamic_cast<LItemListWindow&>(list.Window()).pCocoaToolbar;
    }
    // Clicks the tool bar's button of that label.
    void ClickToolBar(UserSteps& list, const char* label) {
        for (QToolButton* button : ToolBar(list).buttons())
            if (button->isVisible() && button->text() == QString::fromUtf8(label)) {
                QTest::mouseClick(button, Qt::LeftButton);
                // Lets the work started by the click finish before the test's next step.
                Kit().RunUntilIdle();
                return;
            }
        ADD_FAILURE() << "no tool bar button " << label;
    }
    // Adds one line per code, in the given order. A failed Flush ends only this helper, and the
    // calling test goes on.
    void MakeRecurringInvoice(const char* key, const std::vector<std::string>& codes,
                              const char* list = "InvoicesRecurring") {
        LInvoice invoice;
        List(list).CreateNewRecord(invoice, key);
        std::vector<Line> lines;
        for (const std::string& code : codes)
            lines.push_back({.code = code});
        WriteLines(invoice, lines);
        ASSERT_TRUE(invoice.Flush());
    }
    std::vector<std::string> StoredItems() { return StoredRecord::Keys(SharedFolder(), "Items"); }
};

} // namespace tallion_test
