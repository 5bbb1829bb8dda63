#include "app/data/LInvoicePrintLog.h"

#include "app/data/LDocumentAccess.h"
#include "llib/gen/LClock.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::DocumentTest;

constexpr time_t kMay10At9 = 1715299200; // 2024-05-10 09:00:00 in Tokyo

class LInvoicePrintLogTest : public DocumentTest {
protected:
    void TearDown() override {
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }
};

// Attempts on a stored invoice and on a recurring template, each read back from its file:
// every attempt adds its dated line after what the log held, and only a print that went
// out marks the invoice printed.
TEST_F(LInvoicePrintLogTest, AttemptsAppendTheirLinesAndPrintsMarkTheInvoice) {
    const std::string kEarlier = "2024-05-01 08:00:00 請求書INV7が電子メール送信されました\r\n";
    struct Attempt {
        const char* key;
        const char* list;
        time_t now;
        bool printed;
        std::string log;
        std::string wasPrinted;
    };
    const Attempt kAttempts[] = {
        {"INV7", "Invoices", kMay10At9, false,
         kEarlier + "2024-05-10 09:00:00 請求書INV7の印刷に失敗しました。\r\n", "(none)"},
        {"INV7", "Invoices", kMay10At9 + 3661, true,
         kEarlier + "2024-05-10 09:00:00 請求書INV7の印刷に失敗しました。\r\n" +
             "2024-05-10 10:01:01 請求書INV7が印刷されました。\r\n",
         "1"},
        {"RCR2", "InvoicesRecurring", kMay10At9 + 86400 * 60 + 15 * 3600 + 5, true,
         "2024-07-10 00:00:05 請求書RCR2が印刷されました。\r\n", "1"},
    };
    MakeRecord("Invoices", "INV7", {{"Customer", "山田商店"}, {"InvLog", kEarlier}});
    MakeRecord("InvoicesRecurring", "RCR2", {{"Customer", "山田商店"}});
    for (const Attempt& attempt : kAttempts) {
        LClockSetFixedTime(attempt.now);
        LInvoice invoice;
        ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, attempt.key));
        LInvoicePrintLog(invoice, attempt.printed);
        EXPECT_FALSE(invoice.HasUnsavedChanges());
        EXPECT_EQ(Field(attempt.list, attempt.key, "InvLog"), attempt.log) << attempt.now;
        EXPECT_EQ(Field(attempt.list, attempt.key, "InvoiceWasPrinted"), attempt.wasPrinted)
            << attempt.now;
        EXPECT_EQ(Field(attempt.list, attempt.key, "Customer"), "山田商店");
    }
}

// A line written by another window after this copy was read stays before the new one,
// and this copy then shows the log as stored; a copy of an invoice deleted meanwhile
// makes no file again.
TEST_F(LInvoicePrintLogTest, AnotherWritersLineStays) {
    LClockSetFixedTime(kMay10At9);
    MakeRecord("Invoices", "INV7", {{"Customer", "山田商店"}});
    LInvoice stale;
    ASSERT_TRUE(LInvoiceOpen(Profile(), stale, "INV7"));
    stale.SetString("Notes", "編集中");
    {
        LInvoice other;
        ASSERT_TRUE(LInvoiceOpen(Profile(), other, "INV7"));
        LInvoicePrintLog(other, false);
    }
    LClockSetFixedTime(kMay10At9 + 60);
    LInvoicePrintLog(stale, true);
    const std::string log = "2024-05-10 09:00:00 請求書INV7の印刷に失敗しました。\r\n"
                            "2024-05-10 09:01:00 請求書INV7が印刷されました。\r\n";
    EXPECT_EQ(Field("Invoices", "INV7", "InvLog"), log);
    EXPECT_EQ(Field("Invoices", "INV7", "Notes"), "編集中");
    LStringLongTemplate<char> shown;
    stale.GetString("InvLog", "", shown);
    EXPECT_EQ(std::string(shown.c_str()), log);
    EXPECT_FALSE(stale.HasUnsavedChanges());

    LInvoice gone;
    ASSERT_TRUE(LInvoiceOpen(Profile(), gone, "INV7"));
    ASSERT_TRUE(Profile().GetInvoices().Delete("INV7"));
    LInvoicePrintLog(gone, true);
    EXPECT_TRUE(Fields("Invoices", "INV7").empty());
}

// The log keeps its newest lines: at the cap a new line drops the oldest, however the
// stored log was written.
TEST_F(LInvoicePrintLogTest, TheLogKeepsItsNewestLines) {
    const auto lines = [](size_t first, size_t count) {
        std::string text;
        for (size_t i = first; i < first + count; ++i)
            text += "行" + std::to_string(i) + "\r\n";
        return text;
    };
    const size_t cap = kLInvoiceLogMaxLines;
    const struct {
        std::string before;
        std::string after;
    } kCases[] = {
        {"", lines(0, 1)},
        {lines(1, cap - 1), lines(1, cap - 1) + lines(0, 1)},
        {lines(1, cap), lines(2, cap - 1) + lines(0, 1)},
        {lines(1, cap + 50), lines(52, cap - 1) + lines(0, 1)},
        // A last line stored without its end is continued by the new one.
        {lines(1, cap) + "途中", lines(2, cap - 1) + "途中" + lines(0, 1)},
    };
    for (const auto& c : kCases) {
        LStringLongTemplate<char> log;
        log = c.before.c_str();
        LInvoiceLogAppend(log, lines(0, 1).c_str());
        EXPECT_EQ(std::string(log.c_str()), c.after) << c.before.size();
    }
    // Through the stored record.
    LClockSetFixedTime(kMay10At9);
    MakeRecord("Invoices", "INV9", {{"Customer", "山田商店"}, {"InvLog", lines(1, cap)}});
    LInvoice invoice;
    ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, "INV9"));
    LInvoicePrintLog(invoice, true);
    EXPECT_EQ(Field("Invoices", "INV9", "InvLog"),
              lines(2, cap - 1) + "2024-05-10 09:00:00 請求書INV9が印刷されました。\r\n");
}

// A record of no list gets no line and makes no file.
TEST_F(LInvoicePrintLogTest, AnUnstoredRecordIsLeftAlone) {
    LInvoice invoice;
    invoice.SetPrimaryKey("INV8");
    LInvoicePrintLog(invoice, true);
    EXPECT_FALSE(invoice.TestFieldExists("InvLog"));
    EXPECT_TRUE(Fields("Invoices", "INV8").empty());
}

} // namespace
