/*
 * Fills a test business through the desktop kit, then opens the credit-note list on it and lets a
 * test's steps drive the window. The readers take what the window shows at that moment, not the
 * stored records, so a call made after a filter change sees the filtered rows.
 */
#pragma once
// The credit-note list's tests: a business of three recorded credit notes (applied in
// full, in part and not at all) and a draft, with readers of the list's keys, status line
// and tool bar.
#include "app/desktop/LCreditNoteListWindow.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LToolBar.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {

constexpr int kList = 121;
constexpr const char* kCaption = "貸方票";

class LCreditNoteListTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeCustomer("ACME Corp");
        MakeCustomer("山田商店");
        // Amounts pair with invoice numbers by position: 2,000 on 10001 and 1,000 on 10002 use up
        // the 3,000, while the next credit note keeps 5,000 - 1,500 = 3,500.
        MakeCreditNote("CreditNotes", "1", "2026-03-02", "ACME Corp", "3000", "10001,10002",
                       "\"2000\",\"1000\"");
        MakeCreditNote("CreditNotes", "2", "2026-03-05", "山田商店", "5000", "10003", "\"1500\"");
        MakeCreditNote("CreditNotes", "3", "2026-02-20", "ACME Corp", "700", "", "");
        MakeCreditNote("CreditNotesDrafts", "DFT1", "2026-03-12", "ACME Corp", "800", "", "");
    }
    // The list name alone decides IsDraft: "CreditNotes" stores 0, any other name stores 1.
    void MakeCreditNote(const char* list, const char* key, const char* date, const char* customer,
                        const char* total, const char* invoices, const char* amounts) {
        MakeRecord(list, key,
                   {{"Date", date},
                    {"Customer", customer},
                    {"SalesPerson", "佐藤"},
                    {"Total", total},
                    {"IsDraft", std::string(list) == "CreditNotes" ? "0" : "1"},
                    {"InvoiceNumbers", invoices},
                    {"InvoiceAmounts", amounts}});
    }
    // Keys come in displayed order, so comparing them checks sorting as well as filtering.
    static std::vector<std::string> Keys(UserSteps& user) {
        std::vector<std::string> keys;
        for (int row = 0; row < user.Rows(kList); ++row)
            keys.push_back(user.Cell(kList, row, kLCreditNoteListColNumber));
        return keys;
    }
    static int RowOf(UserSteps& user, const std::string& key) {
        for (int row = 0; row < user.Rows(kList); ++row)
            if (user.Cell(kList, row, kLCreditNoteListColNumber) == key)
                return row;
        // -1 means the key is not listed under the current filters.
        return -1;
    }
    static std::string Status(UserSteps& user) {
        LStatusBar* bar = LStatusBar::FromView(user.Window().hWindow);
        return bar ? bar->GetPart(0).text : "";
    }
    // False also when the window is not an LToolBar.
    static bool ToolEnabled(UserSteps& user, int command) {
        auto* bar = dynamic_cast<LToolBar*>(&user.Window());
        return bar && bar->IsToolBarItemEnabled(command);
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        // An empty path skips the screenshot.
        if (!path.empty())
            user.Grab(path);
    }
    void OpenList(const std::function<void(UserSteps&)>& steps) {
        // The script is registered before Run opens the window; its closing Escape expects the
        // steps to leave the list open.
        Kit().When(kCaption, [&](UserSteps& list) {
            steps(list);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenCreditNoteList(Kit().HostView(), Profile()); });
    }
};

} // namespace tallion_test
