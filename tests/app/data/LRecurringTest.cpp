#include "app/data/LRecurring.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LPaymentAllocation.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LStoredFiguresCheck.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::KillWriterDuringItsWork;
using tallion_test::ListFolder;
using tallion_test::ScopedSystemLocale;

time_t At(const char* date, const char* time) {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, time);
    return t;
}

std::string DueOf(const LQVItemCollectionRecord& recurring) {
    time_t due = LRecurringGetDueDate(recurring).t;
    if (due == kLRecurNeverDue)
        return "never";
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(due, date);
    // Always at local midnight.
    return due == At(date, "00:00:00") ? date : std::string(date) + " not at midnight";
}

class LRecurringDocumentTest : public tallion_test::DocumentTest {
protected:
    void TearDown() override {
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }
    std::string Printed(const char* date) {
        char text[kLFixedBufferSize];
        LQVFormatDate(Profile(), date, text);
        return text;
    }
    // "RCR1": a monthly invoice of customer A from 2024-05-10 with a line of item W and a
    // line without item, its period expanded and its prices taken from the items.
    void MakeInvoiceTemplate() {
        LInvoice recurring;
        ASSERT_TRUE(LInvoiceCreateRecurring(Profile(), recurring));
        ASSERT_STREQ(recurring.GetPrimaryKey(), "RCR1");
        recurring.SetString("Customer", "A");
        recurring.SetString("RecurStart", "2024-05-10");
        recurring.SetString("RecurInterval", "2");
        recurring.SetString("RecurReplaceText", "1");
        recurring.SetString("RecurUpdatePrices", "1");
        recurring.SetString("UseOldTaxRates", "0");
        recurring.SetString("AmountPaid", "999");
        recurring.SetString("OrderNumber", "O1");
        recurring.SetString("Notes", "期間：%period%");
        WriteLines(recurring, {{.code = "W", .qty = 2, .unit = 1000, .tax = "無し"},
                               {.code = "", .qty = 1, .unit = 500, .tax = "無し"}});
        recurring.SetString(LQVItemField(0, "Description"), "保守 %period% (%x%)");
        recurring.SetString(LQVItemField(1, "Description"), "固定費 100%");
        recurring.SetString("Total", "2500");
        ASSERT_TRUE(recurring.Flush());
    }
    std::string Generate(const char* templateKey) {
        char key[kLFixedBufferSize];
        snprintf(key, sizeof key, "%s", templateKey);
        EXPECT_TRUE(LInvoiceRecord(Profile(), key, false, "", false));
        return key;
    }
};

TEST_F(LRecurringDocumentTest, DueDates) {
    struct Case {
        const char* last;
        const char* start;
        const char* interval; // null: absent (monthly)
        const char* due;
    } cases[] = {
        {"", "2024-05-10", "2", "2024-05-10"},
        {"", "", "2", "never"},
        {"2024-03-28", "", "0", "2024-04-04"},
        {"2024-03-28", "", "1", "2024-04-11"},
        // A day the target month lacks falls on its last day, leap years included.
        {"2024-01-31", "", "2", "2024-02-29"},
        {"2023-01-31", "", nullptr, "2023-02-28"},
        {"2024-03-31", "", "2", "2024-04-30"},
        {"2024-12-15", "", "2", "2025-01-15"},
        {"2024-12-31", "", "3", "2025-02-28"},
        {"2024-11-30", "", "4", "2025-02-28"},
        {"2024-08-31", "", "5", "2025-02-28"},
        {"2024-02-29", "", "6", "2025-02-28"},
        {"2024-02-29", "", "7", "2026-02-28"},
        {"2023-02-28", "", "7", "2025-02-28"},
        {"2024-03-28", "2024-01-01", "8", "never"},
        {"2024-03-28", "2024-01-01", "-1", "never"},
        {"", "2024-01-01", "8", "never"},
        // A start or last run that names no day is never due.
        {"", "soon", "2", "never"},
        {"", "2024-02-30", "2", "never"},
        {"2024-13-01", "2024-01-01", "2", "never"},
    };
    for (const Case& c : cases) {
        LInvoice recurring;
        recurring.SetString("RecurLast", c.last);
        recurring.SetString("RecurStart", c.start);
        if (c.interval)
            recurring.SetString("RecurInterval", c.interval);
        EXPECT_EQ(DueOf(recurring), c.due) << c.last << " " << (c.interval ? c.interval : "-");
    }

    // Weeks and months across a change of daylight saving time still end at midnight.
    ScopedSystemLocale newYork("ja_JP.UTF-8", "America/New_York");
    for (const char* interval : {"0", "2"}) {
        LInvoice recurring;
        recurring.SetString("RecurLast", "2024-03-07");
        recurring.SetString("RecurInterval", interval);
        EXPECT_EQ(DueOf(recurring), interval[0] == '0' ? "2024-03-14" : "2024-04-07");
    }
}

// Runs one after another from a start late in the month: each due date is the start plus
// a number of intervals, on the month's last day when it is shorter, for invoices and
// orders alike; weeks still follow the last run.
TEST_F(LRecurringDocumentTest, MonthlyDueDatesFollowTheStartAcrossShortMonths) {
    struct Case {
        const char* start;
        const char* interval;
        std::vector<std::string> dues;
    };
    const Case cases[] = {
        {"2026-08-31", "2", {"2026-08-31", "2026-09-30", "2026-10-31", "2026-11-30", "2026-12-31"}},
        {"2027-12-31", "2", {"2027-12-31", "2028-01-31", "2028-02-29", "2028-03-31", "2028-04-30"}},
        {"2027-12-30", "2", {"2027-12-30", "2028-01-30", "2028-02-29", "2028-03-30"}},
        {"2028-01-29", "2", {"2028-01-29", "2028-02-29", "2028-03-29"}},
        {"2029-01-29", "2", {"2029-01-29", "2029-02-28", "2029-03-29"}},
        {"2028-01-28", "2", {"2028-01-28", "2028-02-28", "2028-03-28"}},
        {"2027-11-30", "4", {"2027-11-30", "2028-02-29", "2028-05-30", "2028-08-30"}},
        {"2027-08-31", "3", {"2027-08-31", "2027-10-31", "2027-12-31", "2028-02-29", "2028-04-30"}},
        {"2028-02-29", "6", {"2028-02-29", "2029-02-28", "2030-02-28", "2031-02-28", "2032-02-29"}},
        {"2026-08-31", "0", {"2026-08-31", "2026-09-07", "2026-09-14"}},
        {"2026-08-31", "1", {"2026-08-31", "2026-09-14", "2026-09-28"}},
    };
    for (const Case& c : cases) {
        for (bool order : {false, true}) {
            SCOPED_TRACE(std::string(c.start) + " interval " + c.interval +
                         (order ? " (order)" : " (invoice)"));
            LInvoice invoice;
            LOrder orderTemplate;
            LQVItemCollectionRecord& recurring =
                order ? static_cast<LQVItemCollectionRecord&>(orderTemplate) : invoice;
            recurring.SetString("RecurStart", c.start);
            recurring.SetString("RecurInterval", c.interval);
            std::vector<std::string> dues;
            for (size_t run = 0; run < c.dues.size(); ++run) {
                dues.push_back(DueOf(recurring));
                recurring.SetString("RecurLast", dues.back().c_str());
            }
            EXPECT_EQ(dues, c.dues);
        }
    }
}

// "RecurLast" as the earlier rule stored it (one interval after the last run, a day the
// month lacks taken as its last, so a start on the 31st went on from the 30th or the
// 28th), as this rule stores it, or moved off the start's days: the period it falls in was
// billed, and the next due date is the start plus the intervals after that period, for
// invoices and orders alike.
TEST_F(LRecurringDocumentTest, ThePeriodOfTheLastRunIsBilledWhicheverRuleStoredIt) {
    struct Case {
        const char* start;
        const char* interval;
        const char* last;
        const char* due;
    };
    const Case cases[] = {
        {"2026-08-31", "2", "2026-10-30", "2026-11-30"}, // earlier rule
        {"2026-08-31", "2", "2026-10-31", "2026-11-30"}, // this rule
        {"2026-01-31", "2", "2026-03-28", "2026-04-30"}, // earlier: 02-28, then 03-28
        {"2026-01-31", "2", "2026-03-31", "2026-04-30"},
        {"2026-01-31", "2", "2026-03-05", "2026-04-30"}, // moved off the start's days
        {"2026-01-30", "2", "2026-03-28", "2026-04-30"},
        {"2026-01-29", "2", "2026-03-28", "2026-04-29"},
        {"2026-01-28", "2", "2026-03-28", "2026-04-28"},
        {"2027-12-29", "2", "2028-02-29", "2028-03-29"},
        {"2025-11-30", "4", "2026-05-28", "2026-08-30"}, // earlier: 02-28, then 05-28
        {"2025-11-30", "4", "2026-06-15", "2026-08-30"}, // within a quarter billed
        {"2025-08-31", "3", "2025-12-30", "2026-02-28"},
        {"2024-02-29", "6", "2025-02-28", "2026-02-28"},
        {"2024-02-29", "7", "2026-02-28", "2028-02-29"},
        {"2026-05-10", "2", "2026-03-15", "2026-05-10"}, // a last run before the start
        {"2026-08-31", "0", "2026-10-30", "2026-11-06"}, // weeks follow the last run
    };
    for (const Case& c : cases) {
        for (bool order : {false, true}) {
            SCOPED_TRACE(std::string(c.start) + " interval " + c.interval + " last " + c.last +
                         (order ? " (order)" : " (invoice)"));
            LInvoice invoice;
            LOrder orderTemplate;
            LQVItemCollectionRecord& recurring =
                order ? static_cast<LQVItemCollectionRecord&>(orderTemplate) : invoice;
            recurring.SetString("RecurStart", c.start);
            recurring.SetString("RecurInterval", c.interval);
            recurring.SetString("RecurLast", c.last);
            EXPECT_EQ(DueOf(recurring), c.due);
        }
    }

    // On 2026-11-01 the template that billed October on the 30th is not due again.
    MakeCustomer("A", 0);
    LInvoice recurring;
    ASSERT_TRUE(LInvoiceCreateRecurring(Profile(), recurring));
    recurring.SetString("Customer", "A");
    recurring.SetString("RecurStart", "2026-08-31");
    recurring.SetString("RecurLast", "2026-10-30");
    WriteLines(recurring, {{.code = "", .qty = 1, .unit = 10000, .tax = "無し"}});
    ASSERT_TRUE(recurring.Flush());
    LClockSetFixedTime(At("2026-11-01", "00:00:00"));
    EXPECT_FALSE(LRecurringTest(Profile()));
    LClockSetFixedTime(At("2026-11-30", "00:00:00"));
    EXPECT_TRUE(LRecurringTest(Profile()));
    EXPECT_EQ(Field("Invoices", Generate(recurring.GetPrimaryKey()).c_str(), "Date"), "2026-11-30");
}

TEST_F(LRecurringDocumentTest, TemplateKeys) {
    LOrder first, second;
    LInvoice third;
    ASSERT_TRUE(LOrderCreateRecurring(Profile(), first));
    EXPECT_STREQ(first.GetPrimaryKey(), "RCR1");
    first.SetString("Customer", "A");
    ASSERT_TRUE(first.Flush());
    MakeRecord("OrdersRecurring", "RCR2", {{"Customer", "B"}});
    ASSERT_TRUE(LOrderCreateRecurring(Profile(), second));
    EXPECT_STREQ(second.GetPrimaryKey(), "RCR3");
    EXPECT_EQ(Field("Misc", "Order", "RecurringNumber"), "4");
    ASSERT_TRUE(LInvoiceCreateRecurring(Profile(), third));
    EXPECT_STREQ(third.GetPrimaryKey(), "RCR1");
    EXPECT_EQ(Field("Misc", "Invoice", "RecurringNumber"), "2");
}

TEST_F(LRecurringDocumentTest, GeneratingInvoices) {
    // A currency with cents, so that the item's third decimal shows.
    SetCurrencyDigits(2);
    MakeCustomer("A", 100);
    MakeItem("W", 10);
    MakeRecord("Items", "W", {{"Value", "12345"}, {"ValueDigits", "3"}});
    SetOption("Options", "ClientEnabled", "1");
    MakeInvoiceTemplate();

    LClockSetFixedTime(At("2024-05-09", "23:59:59"));
    EXPECT_FALSE(LRecurringTest(Profile()));
    LClockSetFixedTime(At("2024-05-10", "00:00:00"));
    EXPECT_TRUE(LRecurringTest(Profile()));

    std::string key = Generate("RCR1");
    EXPECT_EQ(key, "10000");
    EXPECT_EQ(Field("Invoices", "10000", "Date"), "2024-05-10");
    EXPECT_EQ(Field("Invoices", "10000", "AmountPaid"), "0");
    EXPECT_EQ(Field("Invoices", "10000", "OrderNumber"), "");
    EXPECT_EQ(Field("Invoices", "10000", "IsDraft"), "0");
    // The first period is the due date alone; other placeholders go, "%" without a pair
    // stays, a text without "%period%" is left as it was.
    EXPECT_EQ(Field("Invoices", "10000", "Item1Description"),
              "保守 " + Printed("2024-05-10") + " ()");
    EXPECT_EQ(Field("Invoices", "10000", "Item2Description"), "固定費 100%");
    EXPECT_EQ(Field("Invoices", "10000", "Notes"), "期間：" + Printed("2024-05-10"));
    // The item's price, in its own decimals: 2 x 12.345 is 24.69.
    EXPECT_EQ(Field("Invoices", "10000", "Item1UnitValue"), "12345");
    EXPECT_EQ(Field("Invoices", "10000", "Item1UnitValueDigits"), "3");
    EXPECT_EQ(Field("Invoices", "10000", "Total"), "2969");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "3069");
    EXPECT_EQ(Field("Items", "W", "Quantity"), "8.000000");
    const std::vector<std::string> queued = ListFolder(SharedFolder() + "/SyncItems");
    ASSERT_EQ(queued.size(), 1u);
    const std::string change = queued[0].substr(0, queued[0].size() - 4);
    EXPECT_EQ(Field("SyncItems", change.c_str(), "Name"), "W");
    EXPECT_EQ(Field("SyncItems", change.c_str(), "Qty"), "-2.000000");
    // The template keeps its own texts and moves on by a month.
    EXPECT_EQ(Field("InvoicesRecurring", "RCR1", "RecurLast"), "2024-05-10");
    EXPECT_EQ(Field("InvoicesRecurring", "RCR1", "Item1Description"), "保守 %period% (%x%)");
    // The run's marks went with its end.
    EXPECT_EQ(Field("InvoicesRecurring", "RCR1", "PendingOperations"), "(none)");
    EXPECT_EQ(Field("Invoices", "10000", "PendingOperations"), "(none)");
    EXPECT_FALSE(LRecurringTest(Profile()));

    LClockSetFixedTime(At("2024-06-10", "00:00:00"));
    EXPECT_TRUE(LRecurringTest(Profile()));
    EXPECT_EQ(Generate("RCR1"), "10001");
    EXPECT_EQ(Field("Invoices", "10001", "Date"), "2024-06-10");
    EXPECT_EQ(Field("Invoices", "10001", "Notes"),
              "期間：" + Printed("2024-05-11") + "～" + Printed("2024-06-10"));
    EXPECT_EQ(Field("Customers", "A", "Balance"), "6038");
}

// A schedule started back-dated and run later: every invoice it makes keeps the customer's
// due date, last invoice and balance as recording them by hand does.
TEST_F(LRecurringDocumentTest, GeneratedInvoicesKeepTheCustomersDueDate) {
    MakeCustomer("A", 0);
    MakeInvoiceTemplate();
    {
        LInvoice recurring;
        ASSERT_TRUE(List("InvoicesRecurring").Open(recurring, "RCR1"));
        recurring.SetString("RecurStart", "2026-08-31");
        recurring.SetInt("PaymentTerms", 2);
        recurring.SetInt("PaymentTermsDays", 30);
        ASSERT_TRUE(recurring.Flush());
    }
    LClockSetFixedTime(At("2026-12-01", "09:00:00"));
    std::vector<std::string> dates;
    while (LRecurringTest(Profile())) {
        const std::string key = Generate("RCR1");
        dates.push_back(Field("Invoices", key.c_str(), "Date"));
        ASSERT_LE(dates.size(), 5u);
    }
    EXPECT_EQ(dates,
              (std::vector<std::string>{"2026-08-31", "2026-09-30", "2026-10-31", "2026-11-30"}));
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2026-09-30");
    EXPECT_EQ(Field("Customers", "A", "LastInvoice"), "10003");
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
}

TEST_F(LRecurringDocumentTest, OneDueDateIsGeneratedOnceByTwoProcesses) {
    MakeCustomer("A", 0);
    MakeItem("W", 10);
    MakeInvoiceTemplate();
    LClockSetFixedTime(At("2024-05-10", "12:00:00"));
    // Both processes read the template before either generates.
    LInvoice mine;
    ASSERT_TRUE(LInvoiceOpen(Profile(), mine, "RCR1"));
    int opened[2], go[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    if (child == 0) {
        // The forked copy of the business is this process's own.
        LInvoice theirs;
        char byte = 'o';
        if (!LInvoiceOpen(Profile(), theirs, "RCR1") || write(opened[1], &byte, 1) != 1 ||
            read(go[0], &byte, 1) != 1)
            _exit(2);
        char key[kLFixedBufferSize] = "RCR1";
        bool generated = LRecurringRecord(Profile(), theirs, key);
        theirs.ClearUnsavedChanges();
        _exit(generated ? 0 : 1);
    }
    char byte;
    ASSERT_EQ(read(opened[0], &byte, 1), 1);
    ASSERT_EQ(write(go[1], "x", 1), 1);
    char key[kLFixedBufferSize] = "RCR1";
    bool generatedHere = LRecurringRecord(Profile(), mine, key);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    bool generatedThere = WEXITSTATUS(status) == 0;
    EXPECT_NE(generatedHere, generatedThere);
    EXPECT_EQ(ListFolder(SharedFolder() + "/Invoices").size(), 1u);
    EXPECT_EQ(Field("InvoicesRecurring", "RCR1", "RecurLast"), "2024-05-10");
    mine.ClearUnsavedChanges();
    for (int descriptor : {opened[0], opened[1], go[0], go[1]})
        close(descriptor);
}

// Kills a writer that generates invoices and orders from weekly templates at random moments;
// after each kill the next operation finishes the run the writer left. Then every due date
// up to the templates' last run has exactly one document, the balance holds every invoice
// once, the stock every line once and so does the queue of the inventory link.
// TALLION_KILL_ROUNDS sets the number of kills.
TEST_F(LRecurringDocumentTest, AKilledWriterLeavesNoRunHalfDone) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    int killCount = rounds ? atoi(rounds) : 8;
    constexpr double kStock = 100000;
    MakeCustomer("A", 0);
    MakeItem("W", kStock);
    LInvoice invoiceTemplate;
    LOrder orderTemplate;
    ASSERT_TRUE(LInvoiceCreateRecurring(Profile(), invoiceTemplate));
    ASSERT_TRUE(LOrderCreateRecurring(Profile(), orderTemplate));
    for (LQVItemCollectionRecord* recurring :
         {static_cast<LQVItemCollectionRecord*>(&invoiceTemplate),
          static_cast<LQVItemCollectionRecord*>(&orderTemplate)}) {
        recurring->SetString("Customer", "A");
        recurring->SetString("RecurStart", "1990-01-05");
        recurring->SetInt("RecurInterval", kLRecurWeekly);
        WriteLines(*recurring, {{.code = "W", .qty = 2, .unit = 1000, .tax = "無し"}});
        ASSERT_TRUE(recurring->Flush());
        recurring->Invalidate();
    }
    LClockSetFixedTime(At("2030-01-01", "12:00:00"));
    SetOption("Options", "ClientEnabled", "1");
    std::mt19937 random(11);
    int finished = 0;
    for (int round = 0; round < killCount; ++round) {
        bool ran = KillWriterDuringItsWork(random, 60000, [&](int i) {
            char key[kLFixedBufferSize] = "RCR1";
            return i % 2 == 0 ? LInvoiceRecord(Profile(), key, false, "", false)
                              : LOrderRecord(Profile(), key, false, false);
        });
        ASSERT_TRUE(ran) << "the writer failed in round " << round;
        finished += ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        ASSERT_EQ(ListFolder(SharedFolder() + "/.Intents"), std::vector<std::string>{})
            << "round " << round;

        long long balance = 0;
        size_t generated = 0;
        for (const char* list : {"Invoices", "Orders"}) {
            std::set<std::string> dates;
            for (const std::string& name : ListFolder(SharedFolder() + "/" + list)) {
                std::string key = name.substr(0, name.size() - 4);
                ASSERT_TRUE(dates.insert(Field(list, key.c_str(), "Date")).second)
                    << "a due date generated twice in " << list << ", round " << round;
                if (strcmp(list, "Invoices") == 0)
                    balance += std::stoll(Field(list, key.c_str(), "Total"));
            }
            // One document for every week from the start to the last run, none lost.
            std::string last =
                Field(strcmp(list, "Invoices") == 0 ? "InvoicesRecurring" : "OrdersRecurring",
                      "RCR1", "RecurLast");
            size_t weeks = last == "(none)" ? 0
                                            : static_cast<size_t>((At(last.c_str(), "12:00:00") -
                                                                   At("1990-01-05", "12:00:00")) /
                                                                  (7 * 86400)) +
                                                  1;
            ASSERT_EQ(dates.size(), weeks) << list << ", round " << round;
            if (weeks) {
                ASSERT_EQ(*dates.rbegin(), last) << list << ", round " << round;
            }
            generated += dates.size();
        }
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(balance)) << "round " << round;
        // The inventory link is told of each generated document's line once.
        ASSERT_EQ(ListFolder(SharedFolder() + "/SyncItems").size(), generated) << "round " << round;
        char stock[64];
        snprintf(stock, sizeof stock, "%f", kStock - 2.0 * static_cast<double>(generated));
        ASSERT_EQ(Field("Items", "W", "Quantity"), stock) << "round " << round;
    }
    printf("%d kills, %d left a run to finish, %zu generated\n", killCount, finished,
           ListFolder(SharedFolder() + "/Invoices").size() +
               ListFolder(SharedFolder() + "/Orders").size());
}

TEST_F(LRecurringDocumentTest, PeriodTexts) {
    const std::string period = Printed("2024-02-01") + "～" + Printed("2024-02-29");
    struct Case {
        std::string text;
        std::string expanded;
    } cases[] = {
        {"[%period%] (%x%)", "[" + period + "] ()"},
        {"%period%%period%", period + period},
        {"100%% %period%", "100% " + period},
        {"%x% without the period", "%x% without the period"},
        {"open %period", "open %period"},
    };
    for (const Case& c : cases) {
        LInvoice document;
        WriteLines(document, {{.unit = 1}});
        document.SetString(LQVItemField(0, "Description"), c.text.c_str());
        document.SetString("Notes", c.text.c_str());
        LRecurringExpandPeriod(Profile(), document, "2024-02-29", "2024-01-31");
        LStringLongTemplate<char> description, notes;
        document.GetItemDescription(0, description);
        document.GetString("Notes", "", notes);
        EXPECT_EQ(description.c_str(), c.expanded) << c.text;
        EXPECT_EQ(notes.c_str(), c.expanded) << c.text;
    }

    // An expansion is cut at 16,383 bytes, at a whole character.
    std::string longText = "%period%";
    for (int i = 0; i < 5460; ++i)
        longText += "あ";
    LInvoice document;
    document.SetString("Notes", longText.c_str());
    LRecurringExpandPeriod(Profile(), document, "2024-02-29", "");
    LStringLongTemplate<char> notes;
    document.GetString("Notes", "", notes);
    EXPECT_LE(notes.GetLength(), 16383u);
    EXPECT_GT(notes.GetLength(), 16380u);
    EXPECT_EQ(LCharsetsUTF8CompleteLength(notes.c_str(), notes.GetLength()), notes.GetLength());
    EXPECT_EQ(std::string(notes.c_str()).rfind(Printed("2024-02-29"), 0), 0u);
}

TEST_F(LRecurringDocumentTest, GeneratingOrdersAndTheirParentOrder) {
    MakeItem("W", 10);
    MakeRecord("Orders", "O1", {{"Customer", "A"}, {"Date", "2024-05-10"}});
    LOrder recurring;
    ASSERT_TRUE(LOrderCreateRecurring(Profile(), recurring));
    recurring.SetString("Customer", "A");
    recurring.SetString("RecurStart", "2024-05-10");
    recurring.SetString("RecurParentOrder", "O1");
    WriteLines(recurring, {{.code = "W", .qty = 3, .unit = 100, .tax = "無し"}});
    ASSERT_TRUE(recurring.Flush());

    // The first occurrence is the parent order itself.
    LClockSetFixedTime(At("2024-05-20", "12:00:00"));
    EXPECT_TRUE(LRecurringOrderTestParent(Profile(), recurring));
    EXPECT_FALSE(LRecurringOrderTest(Profile()));
    recurring.SetString("RecurParentOrder", "GONE");
    EXPECT_FALSE(LRecurringOrderTestParent(Profile(), recurring));
    ASSERT_TRUE(recurring.Flush());
    EXPECT_TRUE(LRecurringOrderTest(Profile()));

    char key[kLFixedBufferSize] = "RCR1";
    recurring.Invalidate();
    ASSERT_TRUE(LOrderRecord(Profile(), key, false, false));
    EXPECT_STREQ(key, "10000");
    EXPECT_EQ(Field("Orders", "10000", "Date"), "2024-05-10");
    EXPECT_EQ(Field("Orders", "10000", "Total"), "300");
    EXPECT_EQ(Field("Items", "W", "Quantity"), "7.000000");
    EXPECT_EQ(Field("OrdersRecurring", "RCR1", "RecurLast"), "2024-05-10");
    EXPECT_FALSE(LRecurringOrderTest(Profile()));
}

// The card payment pays the invoice and, as every payment does, lowers the balance by it.
TEST_F(LRecurringDocumentTest, CardPaymentOfAGeneratedInvoice) {
    MakeCustomer("A", 500);
    MakeRecord("Invoices", "10000",
               {{"Customer", "A"}, {"Date", "2024-05-10"}, {"Total", "500"}, {"RecurCharge", "1"}});
    LInvoice invoice;
    ASSERT_TRUE(List("Invoices").Open(invoice, "10000"));
    RecurringChargeCreditCard(Profile(), invoice);
    ASSERT_TRUE(invoice.Flush());
    EXPECT_EQ(Fields("Payments", "10000"),
              (tallion_test::FieldList{{"Date", "2024-05-10"},
                                       {"Amount", "500"},
                                       {"PaymentMethod", "クレジットカード"},
                                       {"Customer", "A"},
                                       {"InvoiceNumber", "10000"}}));
    EXPECT_EQ(Field("Invoices", "10000", "AmountPaid"), "500");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "0");
    LPayment payment;
    ASSERT_TRUE(List("Payments").Open(payment, "10000"));
    EXPECT_EQ(payment.GetAppliedAmount("10000", Profile()), 500);

    // Without "RecurCharge" nothing happens.
    MakeRecord("Invoices", "10001", {{"Customer", "A"}, {"Total", "300"}});
    LInvoice other;
    ASSERT_TRUE(List("Invoices").Open(other, "10001"));
    RecurringChargeCreditCard(Profile(), other);
    EXPECT_EQ(ListFolder(SharedFolder() + "/Payments").size(), 1u);
}

TEST_F(LRecurringDocumentTest, AutomaticStatements) {
    // The first test only stores the end of the previous month: February has 28 days in
    // the month table, also in 2024.
    LClockSetFixedTime(At("2024-03-15", "12:00:00"));
    EXPECT_FALSE(LAutoStatementTest(Profile()));
    EXPECT_EQ(Field("Misc", "Company", "LastAutoStatement"), "2024-02-28");

    MakeRecord("Customers", "A", {{"OldestDue", ""}, {"Balance", "900"}});
    MakeRecord("Customers", "B", {{"OldestDue", "2024-04-10"}});
    LClockSetFixedTime(At("2024-04-10", "12:00:00"));
    EXPECT_FALSE(LAutoStatementTest(Profile()));
    MakeRecord("Customers", "B", {{"OldestDue", "2024-04-09"}});
    EXPECT_TRUE(LAutoStatementTest(Profile()));
    // Any other option counts customers who owe something.
    SetOption("Company", "AutoStatementOption", "2");
    EXPECT_TRUE(LAutoStatementTest(Profile()));
    MakeRecord("Customers", "A", {{"Balance", "0"}});
    EXPECT_FALSE(LAutoStatementTest(Profile()));
    SetOption("Company", "AutoStatementOption", "0");
    MakeRecord("Customers", "A", {{"Balance", "1"}});
    EXPECT_FALSE(LAutoStatementTest(Profile()));

    // The run for the previous month has happened: in January that is December's.
    SetOption("Company", "AutoStatementOption", "2");
    SetOption("Company", "LastAutoStatement", "2023-12-31");
    LClockSetFixedTime(At("2024-01-15", "12:00:00"));
    EXPECT_FALSE(LAutoStatementTest(Profile()));
    SetOption("Company", "LastAutoStatement", "2023-12-30");
    EXPECT_TRUE(LAutoStatementTest(Profile()));
}

} // namespace
