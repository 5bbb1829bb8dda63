/*
 * Gives each test a small business on disk and a way to run steps inside one list window. SetUp
 * writes the records through MakeDocument before a list opens, so totals and orderings expected by
 * the tests follow from the values there. OpenOrders and OpenQuotes register the steps under the
 * window's caption, then run the opener. Keys and Status read the open window, while StoredKeys
 * reads the shared folder and so shows what a deletion or conversion really left.
 */
#pragma once
// The order and quote lists' tests: a business of three orders and a draft, four quotes
// and a draft, with readers of the list's keys and status line.
#include "app/data/LDocuments.h"
#include "app/desktop/LOrderListWindow.h"
#include "app/desktop/LQuoteListWindow.h"
#include "llib/qt/LStatusBar.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {

constexpr int kList = 121;
constexpr const char* kOrderCaption = "注文書";
constexpr const char* kQuoteCaption = "見積書";

class LSalesListWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeRecord("Customers", "ACME Corp", {{"Name", "ACME Corp"}});
        MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}});
        MakeDocument("Orders", "2001", "2026-03-02", "ACME Corp", 0, "12000", "部品");
        MakeDocument("Orders", "2002", "2026-03-05", "山田商店", 0, "5000", "部品");
        // The highest number has the earliest date, so sorting by date gives 2003, 2001, 2002 and
        // differs from sorting by key. With the draft, the totals make 12000 + 5000 + 700 + 800 =
        // 18500.
        MakeDocument("Orders", "2003", "2026-02-20", "山田商店", 1, "700", "部品");
        MakeDocument("OrdersDrafts", "DFT1", "2026-03-12", "ACME Corp", 0, "800", "部品");
        MakeDocument("Quotes", "3001", "2026-03-02", "ACME Corp", 0, "1000", "部品");
        // Lower case here and capitals in 3003 tell the two searches apart: typing "acme" finds
        // 3001 by its customer and 3002 by this line, but not 3003.
        MakeDocument("Quotes", "3002", "2026-03-03", "山田商店", 1, "2000", "acme 部品");
        MakeDocument("Quotes", "3003", "2026-03-04", "鈴木工業", 2, "3000", "ACME 部品");
        MakeDocument("Quotes", "3004", "2026-03-05", "鈴木工業", 0, "4000", "部品");
        MakeDocument("QuotesDrafts", "DFT1", "2026-03-06", "鈴木工業", 0, "500", "部品");
    }
    void MakeDocument(const char* list, const char* key, const char* date, const char* customer,
                      int status, const char* total, const char* description) {
        // Total is stored as passed in, with no unit price on the line, so it need not agree with
        // the quantity.
        MakeRecord(list, key,
                   {{"Date", date},
                    {"Customer", customer},
                    {"Status", std::to_string(status)},
                    {"Total", total},
                    {"ItemCount", "1"},
                    {"Item1Code", "P-1"},
                    {"Item1Qty", "2"},
                    {"Item1Description", description}});
    }
    static std::vector<std::string> Keys(UserSteps& user) {
        std::vector<std::string> keys;
        for (int row = 0; row < user.Rows(kList); ++row)
            keys.push_back(user.Cell(kList, row, 1));
        return keys;
    }
    static std::string Status(UserSteps& user) {
        LStatusBar* bar = LStatusBar::FromView(user.Window().hWindow);
        // A window without a status bar reads as empty text, so the caller's comparison fails
        // instead of the test crashing.
        return bar ? bar->GetPart(0).text : "";
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
    std::vector<std::string> StoredKeys(const char* list) {
        return StoredRecord::Keys(SharedFolder(), list);
    }
    void OpenOrders(const std::function<void(UserSteps&)>& steps) {
        // Registered before Run, since the opener brings up the window these steps wait for.
        Kit().When(kOrderCaption, [&](UserSteps& list) {
            steps(list);
            // Closes the list after the steps, so they need not do it themselves.
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenOrderList(Kit().HostView(), Profile()); });
    }
    void OpenQuotes(const std::function<void(UserSteps&)>& steps) {
        Kit().When(kQuoteCaption, [&](UserSteps& list) {
            steps(list);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenQuoteList(Kit().HostView(), Profile()); });
    }
};

} // namespace tallion_test
