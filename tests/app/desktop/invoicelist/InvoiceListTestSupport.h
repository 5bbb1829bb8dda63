/*
 * Gives the invoice list's tests a common fixture that stores its invoices before each test, so
 * that the window finds them when it opens. Tests can add more with MakeInvoice while the list is
 * open. The static readers take their answers from the window on screen, whereas StoredKeys reads
 * the shared folder, so a test can compare what is shown with what is kept.
 */
#pragma once
// The invoice list's tests: a business of four invoices and a draft (one in February),
// with readers of the list's keys and status line.
#include "app/data/LDocuments.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "llib/qt/LStatusBar.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {

constexpr int kList = kLInvoiceListView;

class LInvoiceListWindowTest : public DesktopTest {
protected:
    // "acme" occurs in different cases, as a customer and in a line's description, and the numbers
    // do not follow the dates: 1003 is the oldest.
    void SetUp() override {
        DesktopTest::SetUp();
        MakeInvoice("Invoices", "1001", "2026-03-02", "ACME Corp", "12000", "部品");
        MakeInvoice("Invoices", "1002", "2026-03-05", "山田商店", "5000", "acme widgets");
        MakeInvoice("Invoices", "1003", "2026-02-20", "acme", "700", "部品");
        MakeInvoice("Invoices", "1004", "2026-03-10", "鈴木工業", "3000", "部品");
        MakeInvoice("InvoicesDrafts", "DFT1", "2026-03-12", "ACME Corp", "800", "部品");
    }
    void MakeInvoice(const char* list, const char* key, const char* date, const char* customer,
                     const char* total, const char* description) {
        LInvoice invoice;
        List(list).CreateNewRecord(invoice, key);
        WriteLines(invoice, {{.code = "P-1", .qty = 1}});
        invoice.SetString(LQVItemField(0, "Description"), description);
        invoice.SetString("Date", date);
        invoice.SetString("Customer", customer);
        invoice.SetString("Total", total);
        ASSERT_TRUE(invoice.Flush());
    }
    static std::vector<std::string> Keys(UserSteps& user) {
        std::vector<std::string> keys;
        for (int row = 0; row < user.Rows(kList); ++row)
            keys.push_back(user.Cell(kList, row, kLInvoiceListColNumber));
        return keys;
    }
    static std::string Status(UserSteps& user) {
        // A window without a status bar gives an empty text.
        LStatusBar* bar = LStatusBar::FromView(user.Window().hWindow);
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
};

} // namespace tallion_test
