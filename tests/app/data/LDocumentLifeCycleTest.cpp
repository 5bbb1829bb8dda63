/*
 * Tests how invoices, quotes, orders and credit notes get their keys, turn from drafts into
 * recorded documents, are converted and are deleted. A test stores records with the fixture's
 * helpers, calls the life cycle functions on them, then reads the stored fields and list folders
 * back, so what counts is what reached the lists. Customer balance, item stock and the counters
 * under "Misc" are the shared state that recording and deleting must keep in step. Several tests
 * run writers in other processes or kill them midway, then check that finishing the intents left
 * in ".Intents" brings these figures back into agreement with the documents.
 */
#include "app/data/LDocumentLifeCycle.h"

#include "app/data/LOperationJournal.h"
#include "app/data/LStock.h"
#include "app/data/LTotals.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::FieldList;
using tallion_test::KillWriterDuringItsWork;
using tallion_test::ListFolder;

// Shared ground for the tests: fixed currency and tax settings, so the totals in the tests can be
// worked out by hand, and short ways to list keys, make a draft and record it.
class LDocumentLifeCycleTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Without currency digits amounts are whole numbers: 3 at 1000 is stored as "3000", with
        // no decimals to shift.
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }
    // The keys of a list, without ".dat".
    std::vector<std::string> Keys(const char* list) {
        std::vector<std::string> keys;
        // Cutting four characters relies on file names ending in ".dat". The order is the one
        // ListFolder gives, and comparisons such as {"DFT7", "DFT8"} further down depend on it.
        for (std::string name : ListFolder(SharedFolder() + "/" + list))
            keys.push_back(name.substr(0, name.size() - 4));
        return keys;
    }
    // A draft invoice of customer A with the lines, totalled.
    std::string MakeDraftInvoice(const std::vector<tallion_test::Line>& lines,
                                 const char* date = "2024-03-31") {
        LInvoice draft;
        // EXPECT is used because a fatal gtest assertion can't stand in a function that returns a
        // value. After a failure the helper therefore runs on and still returns a key.
        EXPECT_TRUE(LInvoiceCreateDraft(Profile(), draft));
        draft.SetString("Customer", "A");
        draft.SetString("Date", date);
        draft.SetString("SalesPerson", "佐藤");
        draft.SetString("UseOldTaxRates", "0");
        WriteLines(draft, lines);
        // Totals come before the save, since recording adds the stored "Total" to the customer's
        // balance.
        EXPECT_TRUE(LInvoiceSumTotals(Profile(), draft));
        EXPECT_TRUE(draft.Flush());
        // The key is copied into the returned string before the draft goes out of scope.
        return draft.GetPrimaryKey();
    }
    // Records the draft with this key and returns the new key. LInvoiceRecord writes the recorded
    // key over the draft key in the same buffer, hence the writable copy: "DFT1" goes in and
    // "10000" comes out.
    std::string Record(std::string key) {
        char buffer[kLFixedBufferSize];
        snprintf(buffer, sizeof buffer, "%s", key.c_str());
        EXPECT_TRUE(LInvoiceRecord(Profile(), buffer, false, "", false)) << key;
        return buffer;
    }
};

TEST_F(LDocumentLifeCycleTest, NumbersWithPrefixes) {
    SetOption("Invoice", "NumberPrefix", "INV-");
    LInvoice first;
    // With no counter stored yet, numbering starts at 10000.
    ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), first));
    EXPECT_STREQ(first.GetPrimaryKey(), "INV-10000");
    // The counter holds the next number to try, without the prefix.
    EXPECT_EQ(Field("Misc", "Invoice", "Number"), "10001");
    // The key is reserved at once: its record is there, empty, before the first save.
    EXPECT_EQ(Keys("Invoices"), std::vector<std::string>{"INV-10000"});
    EXPECT_EQ(Fields("Invoices", "INV-10000"), FieldList{});
    // Takes the key the counter points at. The next invoice has to step over 10001, use 10002 and
    // leave the counter at 10003.
    MakeRecord("Invoices", "INV-10001", {{"Total", "1"}});
    LInvoice second;
    ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), second));
    EXPECT_STREQ(second.GetPrimaryKey(), "INV-10002");
    EXPECT_EQ(Field("Misc", "Invoice", "Number"), "10003");
    // The first invoice is still bound to the key it reserved, so its later save fills that empty
    // record although another invoice was numbered in between.
    first.SetString("Total", "3");
    EXPECT_TRUE(first.Flush());
    EXPECT_EQ(Field("Invoices", "INV-10000", "Total"), "3");

    // A prefix that spells "DFT" in whatever case gets a dash, and so does "rcr". Without it
    // "dFt10000" would differ from a draft key only by case. "DFTX" merely begins with those
    // letters and stays as it is.
    struct Prefix {
        const char* record;
        const char* prefix;
        const char* key;
    } prefixes[] = {{"Order", "rcr", "rcr-10000"},
                    {"Quote", "DFTX", "DFTX10000"},
                    {"CreditNote", "dFt", "dFt-10000"}};
    for (const Prefix& p : prefixes)
        SetOption(p.record, "NumberPrefix", p.prefix);
    LOrder order;
    LQuote quote;
    LCreditNote creditNote;
    ASSERT_TRUE(LOrderCreateRecorded(Profile(), order));
    ASSERT_TRUE(LQuoteCreateRecorded(Profile(), quote));
    ASSERT_TRUE(LCreditNoteCreateRecorded(Profile(), creditNote));
    EXPECT_STREQ(order.GetPrimaryKey(), prefixes[0].key);
    EXPECT_STREQ(quote.GetPrimaryKey(), prefixes[1].key);
    EXPECT_STREQ(creditNote.GetPrimaryKey(), prefixes[2].key);

    // While cloud sync is on, the device's prefix numbers the documents.
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "1"));
    ASSERT_TRUE(LUserSettingSetString("Sync", "SyncDevicePrefix", "M2-"));
    // The device prefix wins over "INV-", which is still set, but the number comes from the same
    // counter, left at 10003 above. The variable is reused and ends up bound to the new key.
    ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), first));
    EXPECT_STREQ(first.GetPrimaryKey(), "M2-10003");
}

TEST_F(LDocumentLifeCycleTest, WantedNumbers) {
    struct Case {
        const char* wanted;
        const char* key;
        const char* number;
    } cases[] = {
        {"500", "500", "10000"},     // not the next number: "Number" stays
        {"10000", "10000", "10001"}, // the next number is taken
        {"500", "10001", "10002"},   // held by another invoice: the next free number
    };
    SetOption("Invoice", "Number", "10000");
    // The cases build on one another and must stay in this order: the third finds 500 held by the
    // first, and the counter at 10001 because of the second.
    for (const Case& c : cases) {
        LInvoice invoice;
        ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), invoice, c.wanted));
        EXPECT_STREQ(invoice.GetPrimaryKey(), c.key);
        EXPECT_EQ(Field("Misc", "Invoice", "Number"), c.number);
        // Each invoice is marked with its own key. Had the third case been given the record 500,
        // the check after the loop would find "10001" there. That check also needs the value
        // stored without an explicit Flush.
        invoice.SetString("Customer", c.key);
    }
    // Nothing was merged into the invoice that held the wanted key.
    EXPECT_EQ(Fields("Invoices", "500"), (FieldList{{"Customer", "500"}}));
}

// A draft counter that went wrong (below 1, or at the largest number) gives the first free
// draft key from 1 again, never a preview's key of 0 or below; giving numbers back stops
// at 1.
TEST_F(LDocumentLifeCycleTest, DraftCountersOutOfRangeStartAgainAtOne) {
    // With DFT1 taken, the first free key counted from 1 is DFT2, and the counter moves on to 3.
    MakeRecord("InvoicesDrafts", "DFT1", {{"Customer", "A"}});
    // 2147483647 is the largest 32-bit int, so adding one to it would overflow.
    for (const char* counter : {"-5", "0", "2147483647"}) {
        SCOPED_TRACE(counter);
        SetOption("Invoice", "DraftNumber", counter);
        LInvoice draft;
        ASSERT_TRUE(LInvoiceCreateDraft(Profile(), draft));
        EXPECT_STREQ(draft.GetPrimaryKey(), "DFT2");
        EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "3");
        // The object lets go of DFT2 before the record is deleted, so that the next counter value
        // starts from the same lists, with DFT2 free again.
        draft.Invalidate();
        Profile().GetInvoicesDrafts().Delete("DFT2");
    }
    for (const char* counter : {"-5", "0", "1", "2"}) {
        SCOPED_TRACE(counter);
        SetOption("Invoice", "DraftNumber", counter);
        // Giving back a number lowers the counter by one with 1 as the floor: 2 becomes 1, 1
        // stays, and 0 and -5 are lifted to 1.
        LQVDecrementDraftNumber(Profile(), kLQVDocumentInvoice);
        EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "1");
    }
    // Recording the draft at counter 1 leaves it at 1.
    char key[kLFixedBufferSize] = "DFT1";
    ASSERT_TRUE(LInvoiceRecord(Profile(), key, false, "", false));
    EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "1");
}

TEST_F(LDocumentLifeCycleTest, DraftNumbersAndPreviews) {
    MakeCustomer("A");
    SetOption("Invoice", "DraftNumber", "8");
    MakeRecord("InvoicesDrafts", "DFT5", {{"Customer", "A"}});
    MakeRecord("InvoicesDrafts", "DFT7", {{"Customer", "A"}});
    char key[kLFixedBufferSize] = "DFT5";
    ASSERT_TRUE(LInvoiceRecord(Profile(), key, false, "", false));
    EXPECT_STREQ(key, "10000");
    // The counter drops by one, from 8 to 7. It doesn't jump to 5, the number of the draft that
    // was recorded, so the next draft may meet a number still in use.
    EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "7");
    EXPECT_EQ(Keys("InvoicesDrafts"), (std::vector<std::string>{"DFT7"}));

    // The next draft tries 7, which still exists; its key is reserved at once.
    LInvoice draft;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), draft));
    // The search starts at 7, finds DFT7 taken and settles on DFT8, which leaves the counter at 9.
    EXPECT_STREQ(draft.GetPrimaryKey(), "DFT8");
    EXPECT_EQ(Keys("InvoicesDrafts"), (std::vector<std::string>{"DFT7", "DFT8"}));
    draft.SetString("Customer", "A");
    ASSERT_TRUE(draft.Flush());
    EXPECT_EQ(Keys("InvoicesDrafts"), (std::vector<std::string>{"DFT7", "DFT8"}));

    // Previews take a free key from "DFT0" downwards, leave the draft counter alone and
    // stay in memory; a second preview beside the first takes the next free key.
    MakeRecord("InvoicesDrafts", "DFT0", {{"Customer", "A"}});
    LInvoice preview;
    ASSERT_TRUE(LInvoiceCreateTemp(Profile(), preview));
    EXPECT_STREQ(preview.GetPrimaryKey(), "DFT-1");
    LInvoice second;
    ASSERT_TRUE(LInvoiceCreateTemp(Profile(), second));
    EXPECT_STREQ(second.GetPrimaryKey(), "DFT-2");
    // The preview object is released first, then its record is deleted by key.
    second.Invalidate();
    LInvoiceDelete(Profile(), "DFT-2");
    // Still the 9 left by DFT8: neither taking nor deleting a preview moves the counter.
    EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "9");
    preview.SetString("Total", "5");
    ASSERT_TRUE(preview.Flush());
    // The three are DFT0, DFT7 and DFT8. Flushing the preview succeeds but adds no file to the
    // list's folder.
    EXPECT_EQ(Keys("InvoicesDrafts").size(), 3u);
    LInvoice opened;
    // A preview can be opened by its key like a stored draft, and the opened object sees the total
    // flushed through the other one.
    ASSERT_TRUE(LInvoiceOpen(Profile(), opened, "DFT-1"));
    EXPECT_EQ(opened.GetInt64("Total", 0), 5);
    opened.Invalidate();
    LInvoiceDelete(Profile(), "DFT-1");
    EXPECT_FALSE(LInvoiceOpen(Profile(), opened, "DFT-1"));

    // Keeping the draft keeps it and its number.
    char kept[kLFixedBufferSize] = "DFT7";
    // The third argument keeps the draft. As DFT7 then stays in use, its number isn't given back
    // and the counter remains 9. The invoice gets 10001 because DFT5 was recorded as 10000.
    ASSERT_TRUE(LInvoiceRecord(Profile(), kept, true, "", false));
    EXPECT_STREQ(kept, "10001");
    EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "9");
    EXPECT_EQ(Keys("InvoicesDrafts"), (std::vector<std::string>{"DFT0", "DFT7", "DFT8"}));
    // A key that is no draft records nothing.
    char recorded[kLFixedBufferSize] = "10001";
    // An invoice 10001 does exist, but recording takes drafts, so its key is refused here and for
    // quotes alike.
    EXPECT_FALSE(LInvoiceRecord(Profile(), recorded, false, "", false));
    EXPECT_FALSE(LQuoteRecord(Profile(), recorded, false));
}

TEST_F(LDocumentLifeCycleTest, RecordThenDeleteRestoresBalanceAndStock) {
    MakeCustomer("A", 1000);
    MakeItem("P", 10);
    // The false makes Q an item whose stock is left alone: its 5 must survive both recording and
    // deleting. R, made with -1, has no "Quantity" field at all.
    MakeItem("Q", 5, false);
    MakeItem("R", -1);
    // Adds up to 4400: P gives 3 x 1000 and Q 2 x 500, which is 4000, plus 10% tax of 400. R and
    // the line without an item code are worth nothing and show that such lines disturb neither the
    // total nor the stock.
    std::string draftKey = MakeDraftInvoice({{.code = "P", .qty = 3, .unit = 1000, .tax = "消費税"},
                                             {.code = "Q", .qty = 2, .unit = 500, .tax = "消費税"},
                                             {.code = "R", .qty = 1, .unit = 0, .tax = "無し"},
                                             {.code = "", .qty = 4, .unit = 0, .tax = "無し"}});
    // A draft moves no balance.
    EXPECT_EQ(Field("Customers", "A", "Balance"), "1000");

    std::string key = Record(draftKey);
    // Recording moves the balance but not the stock, so taking the items out is a second call that
    // whoever records must make.
    LInvoiceDecrementQuantity(Profile(), key.c_str());
    EXPECT_EQ(key, "10000");
    EXPECT_EQ(Keys("InvoicesDrafts"), std::vector<std::string>{});
    EXPECT_EQ(Field("Invoices", "10000", "Total"), "4400");
    // The earlier 1000 plus the invoice's 4400.
    EXPECT_EQ(Field("Customers", "A", "Balance"), "5400");
    EXPECT_EQ(Field("Customers", "A", "SalesPerson"), "佐藤");
    // The draft has no payment terms, so the default of 30 days applies: 2024-03-31 plus 30 days
    // is 2024-04-30.
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2024-04-30");
    EXPECT_EQ(Field("Customers", "A", "LastInvoice"), "10000");
    EXPECT_EQ(Field("Items", "P", "Quantity"), "7.000000");
    EXPECT_EQ(Field("Items", "Q", "Quantity"), "5.000000");
    // "(none)" is what Field returns for a field that isn't there. Recording must not create a
    // quantity for an item that has none.
    EXPECT_EQ(Field("Items", "R", "Quantity"), "(none)");

    // A later invoice due earlier moves the oldest due date; a later one does not.
    std::string second = Record(MakeDraftInvoice({{.unit = 100}}, "2024-03-01"));
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2024-03-31");
    std::string third = Record(MakeDraftInvoice({{.unit = 100}}, "2024-05-01"));
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2024-03-31");
    EXPECT_EQ(Field("Customers", "A", "LastInvoice"), "10002");
    // Each of the two small invoices adds 100 plus 10% tax: 5400 + 110 + 110.
    EXPECT_EQ(Field("Customers", "A", "Balance"), "5620");

    // Deleting gives everything back and recomputes the customer's figures.
    LInvoiceDelete(Profile(), key.c_str());
    EXPECT_EQ(Field("Customers", "A", "Balance"), "1220");
    EXPECT_EQ(Field("Items", "P", "Quantity"), "10.000000");
    EXPECT_EQ(Field("Items", "Q", "Quantity"), "5.000000");
    // The second invoice now has the oldest due date, and it alone sets this figure.
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2024-03-31");
    LInvoiceDelete(Profile(), second.c_str());
    LInvoiceDelete(Profile(), third.c_str());
    EXPECT_EQ(Keys("Invoices"), std::vector<std::string>{});
    EXPECT_EQ(Field("Customers", "A", "Balance"), "1000");
    // With no invoice left, the two figures are emptied but the fields stay, so they read as ""
    // and not "(none)".
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "");
    EXPECT_EQ(Field("Customers", "A", "LastInvoice"), "");

    // A credit note takes its total off and gives it back when deleted.
    LCreditNote creditNote;
    ASSERT_TRUE(LCreditNoteCreateDraft(Profile(), creditNote));
    creditNote.SetString("Customer", "A");
    // The total is set by hand, since recording goes by the stored "Total" and this note has no
    // lines.
    creditNote.SetString("Total", "300");
    ASSERT_TRUE(creditNote.Flush());
    char creditKey[kLFixedBufferSize] = "DFT1";
    ASSERT_TRUE(LCreditNoteRecord(Profile(), creditKey, false));
    // Credit notes count for themselves: the number is 10000 again although invoices have used it.
    EXPECT_STREQ(creditKey, "10000");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "700");
    LCreditNoteDelete(Profile(), creditKey);
    EXPECT_EQ(Field("Customers", "A", "Balance"), "1000");
    EXPECT_EQ(Keys("CreditNotes"), std::vector<std::string>{});
}

// Two writers make, record and take stock for 20 invoices each against the same customer, item and
// counters. A lost update in one of these shows up as a wrong number, sum or quantity afterwards.
TEST_F(LDocumentLifeCycleTest, TwoProcessesRecordingAtOnce) {
    constexpr int kInvoicesEach = 20;
    MakeCustomer("A");
    MakeItem("P", 1000);
    // Runs in the writer processes. Trouble is reported by returning false, which
    // RunInProcessesAtOnce passes on to the assertion around it.
    auto recordInvoices = [&](long long tag) {
        for (int i = 0; i < kInvoicesEach; ++i) {
            LInvoice draft;
            if (!LInvoiceCreateDraft(Profile(), draft))
                return false;
            draft.SetString("Customer", "A");
            // The total identifies the invoice: one process writes 1000 to 1019, the other 2000 to
            // 2019.
            draft.SetInt64("Total", tag + i);
            WriteLines(draft, {{.code = "P", .qty = 1}});
            if (!draft.Flush())
                return false;
            char key[kLFixedBufferSize];
            // The key is copied out while the draft is still bound, because the object is released
            // before the recording and the call needs a buffer it can write the new key into.
            snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
            draft.Invalidate();
            if (!LInvoiceRecord(Profile(), key, false, "", false))
                return false;
            LInvoiceDecrementQuantity(Profile(), key);
        }
        return true;
    };
    // Called for its effect alone, ahead of the writers, so that they start with the profile at
    // hand.
    Profile();
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(
        2, [&](int process) { return recordInvoices(process == 0 ? 1000 : 2000); }));

    // Every invoice has a number of its own and holds what its process wrote.
    std::multiset<long long> totals, expected;
    long long sum = 0;
    for (const std::string& key : Keys("Invoices"))
        totals.insert(std::stoll(Field("Invoices", key.c_str(), "Total")));
    for (long long tag : {1000, 2000}) {
        for (int i = 0; i < kInvoicesEach; ++i) {
            expected.insert(tag + i);
            sum += tag + i;
        }
    }
    EXPECT_EQ(totals, expected);
    // 40 invoices from 10000 on leave the next number at 10040, which means that no number was
    // skipped either.
    EXPECT_EQ(Field("Misc", "Invoice", "Number"), std::to_string(10000 + 2 * kInvoicesEach));
    // The first process contributes 20190 and the second 40190, together 60380.
    EXPECT_EQ(Field("Customers", "A", "Balance"), std::to_string(sum));
    // 1000 less 40 single pieces is "960.000000", the form with six decimals in which quantities
    // are stored.
    EXPECT_EQ(Field("Items", "P", "Quantity"),
              std::to_string(1000 - 2 * kInvoicesEach) + ".000000");
    EXPECT_EQ(Keys("InvoicesDrafts"), std::vector<std::string>{});
}

TEST_F(LDocumentLifeCycleTest, AKeyIsNeverHandedOutTwice) {
    MakeCustomer("A");
    SetOption("Invoice", "DraftNumber", "1");
    MakeRecord("InvoicesDrafts", "DFT1", {{"Customer", "A"}});
    // Another editor's new draft, not saved yet.
    LInvoice open;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), open));
    EXPECT_STREQ(open.GetPrimaryKey(), "DFT2");
    // Recording the old draft gives its number back; the next draft skips the open one.
    char key[kLFixedBufferSize] = "DFT1";
    // The counter stood at 3 after DFT2 and drops to 2. That is the number of the draft still
    // open, so only the reserved record keeps DFT2 from being given out again.
    ASSERT_TRUE(LInvoiceRecord(Profile(), key, false, "", false));
    EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "2");
    LInvoice next;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), next));
    EXPECT_STREQ(next.GetPrimaryKey(), "DFT3");

    // A wanted number ahead of the counter is not handed out again by it.
    LInvoice wanted, first, second;
    // Recording DFT1 used 10000, so the counter is at 10001 and the wanted 10002 lies one ahead.
    // The first plain request gets 10001, the second must step over 10002.
    ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), wanted, "10002"));
    ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), first));
    ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), second));
    EXPECT_STREQ(first.GetPrimaryKey(), "10001");
    EXPECT_STREQ(second.GetPrimaryKey(), "10003");

    // Every document keeps what its editor wrote.
    for (LInvoice* document : {&open, &next, &wanted, &first, &second}) {
        document->SetString("Notes", document->GetPrimaryKey());
        EXPECT_TRUE(document->Flush()) << document->GetPrimaryKey();
    }
    for (const char* draft : {"DFT2", "DFT3"})
        EXPECT_EQ(Field("InvoicesDrafts", draft, "Notes"), draft);
    for (const char* recorded : {"10001", "10002", "10003"})
        EXPECT_EQ(Field("Invoices", recorded, "Notes"), recorded);
}

TEST_F(LDocumentLifeCycleTest, ASaveThatFailsIsToldToTheCaller) {
    LInvoice draft;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), draft));
    // This change is pending only in the object, so the release further down has something to
    // save.
    draft.SetString("Notes", "lost");
    // The list's folder is gone and a file stands in its place: nothing can be written.
    std::string folder = SharedFolder() + "/InvoicesDrafts";
    std::filesystem::remove_all(folder);
    // With a plain file under the folder's name, creating the folder anew isn't possible either,
    // and the save is bound to fail.
    tallion_test::WriteFileBytes(folder, "x");
    // Releasing a document saves its pending changes first, and the result tells whether that
    // worked. The object is unbound even after a failure, so a caller that ignores the result
    // loses the change unnoticed.
    EXPECT_FALSE(draft.Invalidate());
    EXPECT_FALSE(draft.IsBound());
}

// Kills a writer that records drafts (invoices and credit notes) at random moments; after
// each kill the next operation finishes what the writer left. Then no balance change is
// lost or doubled, no draft stays beside its recorded copy and no draft is recorded twice.
// TALLION_KILL_ROUNDS sets the number of kills (a few in CI, hundreds by hand).
TEST_F(LDocumentLifeCycleTest, AKilledWriterLeavesNoRecordingHalfDone) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    // atoi gives 0 for text that isn't a number, and then no round is run at all.
    int killCount = rounds ? atoi(rounds) : 16;
    MakeCustomer("A");
    Profile();
    // A fixed seed repeats the same random draws from run to run, though the step a kill lands on
    // still depends on timing.
    std::mt19937 random(7);
    int finished = 0;
    for (int round = 0; round < killCount; ++round) {
        // One piece of the writer's work: create a draft, save it, record it. The number i counts
        // the pieces within a round, and returning true asks for another.
        bool ran = KillWriterDuringItsWork(random, 60000, [&](int i) {
            // Every third document is a credit note (i = 2, 5, 8), so the balance moves both ways.
            bool credit = i % 3 == 2;
            LInvoice invoice;
            LCreditNote creditNote;
            // The cast gives both branches the common base type. Without it the conditional would
            // have two unrelated class types to choose between.
            LQVItemCollectionRecord& draft =
                credit ? static_cast<LQVItemCollectionRecord&>(creditNote) : invoice;
            // Round and step make a tag that no other document shares, which lets a copy be
            // recognised under its new key.
            std::string tag = std::to_string(round) + "." + std::to_string(i);
            bool created = credit ? LCreditNoteCreateDraft(Profile(), creditNote)
                                  : LInvoiceCreateDraft(Profile(), invoice);
            // _exit ends the writer at once, without destructors or exit handlers, so nothing more
            // is saved. The status of 1 marks a real failure, as opposed to the intended kill.
            if (!created)
                _exit(1);
            draft.SetString("Customer", "A");
            draft.SetString("Tag", tag.c_str());
            draft.SetInt64("Total", 100 + round * 1000 + i);
            if (!draft.Flush())
                _exit(1);
            char key[kLFixedBufferSize];
            snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
            draft.Invalidate();
            bool recorded = credit ? LCreditNoteRecord(Profile(), key, false)
                                   : LInvoiceRecord(Profile(), key, false, "", false);
            if (!recorded)
                _exit(1);
            return true;
        });
        ASSERT_TRUE(ran) << "the writer failed in round " << round;

        // Looked at before the repair empties the folder: an intent still there means the kill hit
        // in the middle of an operation.
        finished += ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        ASSERT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());

        // Documents pile up over the rounds, so every check covers all earlier rounds too, and the
        // balance is summed afresh from all recorded documents.
        std::map<std::string, std::string> recordedTags;
        long long balance = 0;
        for (const char* list : {"Invoices", "CreditNotes"}) {
            for (const std::string& key : Keys(list)) {
                std::string tag = Field(list, key.c_str(), "Tag");
                // emplace reports false if the tag is already present, that is, if one draft was
                // recorded under two keys.
                ASSERT_TRUE(recordedTags.emplace(tag, key).second) << "recorded twice: " << tag;
                long long total = std::stoll(Field(list, key.c_str(), "Total"));
                // Invoices raise what the customer owes and credit notes lower it, so the sum may
                // fall below zero.
                balance += strcmp(list, "Invoices") == 0 ? total : -total;
            }
        }
        for (const char* list : {"InvoicesDrafts", "CreditNotesDrafts"}) {
            for (const std::string& key : Keys(list)) {
                // A draft killed between being created and being saved has no tag. It can't match
                // a recorded one and is allowed to stay.
                std::string tag = Field(list, key.c_str(), "Tag");
                EXPECT_EQ(recordedTags.count(tag), 0u) << "a draft beside its copy: " << key;
            }
        }
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(balance)) << "round " << round;
    }
    // A mark that a kill left after its operation ended goes with the next change.
    LInvoice last;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), last));
    last.SetString("Customer", "A");
    ASSERT_TRUE(last.Flush());
    char key[kLFixedBufferSize];
    snprintf(key, sizeof key, "%s", last.GetPrimaryKey());
    last.Invalidate();
    ASSERT_TRUE(LInvoiceRecord(Profile(), key, false, "", false));
    // The mark is a field of the customer's record, and it must be gone altogether, not merely
    // emptied.
    EXPECT_EQ(Field("Customers", "A", "PendingOperations"), "(none)");
    printf("%d kills, %d left a recording to finish, %zu recorded\n", killCount, finished,
           Keys("Invoices").size() + Keys("CreditNotes").size());
}

// The same for a writer that deletes recorded invoices and an order: the balance and the
// stock they moved come back once, whatever moment the kill hit.
TEST_F(LDocumentLifeCycleTest, AKilledWriterLeavesNoDeletionHalfDone) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    // Half as many rounds as in the recording test, since each also has to build its documents. A
    // setting of 1 is rounded down to none.
    int killCount = rounds ? atoi(rounds) / 2 : 8;
    constexpr int kInvoicesEach = 3;
    MakeCustomer("A");
    MakeItem("P", 1000);
    std::mt19937 random(5);
    int finished = 0;
    for (int round = 0; round < killCount; ++round) {
        std::vector<std::string> keys;
        for (int j = 0; j < kInvoicesEach; ++j) {
            // Quantities 1, 2 and 3 at 100 without tax give totals of 100, 200 and 300, so a
            // round's invoices differ in both balance and stock.
            keys.push_back(Record(MakeDraftInvoice(
                {{.code = "P", .qty = static_cast<double>(j + 1), .unit = 100, .tax = "無し"}})));
            LInvoiceDecrementQuantity(Profile(), keys.back().c_str());
        }
        std::string orderKey = "O" + std::to_string(round);
        // The order is written straight into its list, so its 10 pieces are taken from stock by
        // the call that follows. Together with the invoices a round takes 16.
        MakeRecord("Orders", orderKey.c_str(),
                   {{"ItemCount", "1"}, {"Item1Code", "P"}, {"Item1Qty", "10"}});
        LOrderDecrementQuantity(Profile(), orderKey.c_str());
        // Steps 0 to 2 delete the invoices and step 3 the order. Step 4 deletes nothing and
        // returns false, which ends the work if no kill came first.
        bool ran = KillWriterDuringItsWork(random, 80000, [&](int n) {
            if (n < kInvoicesEach)
                LInvoiceDelete(Profile(), keys[n].c_str());
            else if (n == kInvoicesEach)
                LOrderDelete(Profile(), orderKey.c_str());
            return n <= kInvoicesEach;
        });
        ASSERT_TRUE(ran);

        finished += ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        ASSERT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());
        // What survived this and earlier rounds must account for the figures exactly: the balance
        // is the sum of the remaining invoices, and the stock is 1000 less what the remaining
        // invoices and orders hold.
        long long balance = 0;
        double taken = 0;
        for (const std::string& key : Keys("Invoices")) {
            balance += std::stoll(Field("Invoices", key.c_str(), "Total"));
            taken += std::stod(Field("Invoices", key.c_str(), "Item1Qty"));
        }
        // Orders count towards the stock alone, since they don't move the balance.
        for (const std::string& key : Keys("Orders"))
            taken += std::stod(Field("Orders", key.c_str(), "Item1Qty"));
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(balance)) << round;
        ASSERT_EQ(std::stod(Field("Items", "P", "Quantity")), 1000 - taken) << round;
    }
    printf("%d kills, %d left a deletion to finish\n", killCount, finished);
}

// Opening the business finishes what writers that died left, before anything reads it: an
// allocation that died after moving the invoice's amount is repaired, and no recording
// stays half done however no operation ran since the kill.
TEST_F(LDocumentLifeCycleTest, OpeningTheBusinessFinishesWhatAKillLeft) {
    MakeCustomer("A");
    Profile();
    // Builds the state such a death leaves: the invoice claims 70 paid while the single payment
    // made out to it allots 40.
    MakeRecord(
        "Invoices", "I",
        {{"Customer", "A"}, {"Total", "100"}, {"AmountPaid", "70"}, {"AmountRefunded", "0"}});
    MakeRecord("Payments", "P",
               {{"Customer", "A"},
                {"Amount", "40"},
                {"IsRefund", "0"},
                {"InvoiceNumber", "I"},
                {"InvoiceAmounts", "\"40\""}});
    {
        // The intent is begun and then goes out of scope without being ended, which leaves it in
        // the folder as a dead writer would. Its arguments name the operation and the invoices to
        // put right.
        LOperationIntent intent;
        LRecord arguments;
        arguments.SetString("Operation", "Allocation");
        arguments.SetString("Invoices", "I");
        ASSERT_TRUE(intent.Begin(Profile(), arguments));
    }
    {
        // Constructing a profile is enough to trigger the repair. The amount paid is worked out
        // again from the payments, giving 40, and the intent is removed.
        LProfile opened;
        EXPECT_EQ(Field("Invoices", "I", "AmountPaid"), "40");
        EXPECT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());
    }
    // Both records were placed directly in the lists and never entered the customer's balance.
    // They are removed the same way, or the sum over "Invoices" below would include 100 that the
    // balance lacks.
    List("Invoices").Delete("I");
    List("Payments").Delete("P");

    std::mt19937 random(11);
    int left = 0;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(KillWriterDuringItsWork(random, 60000, [&](int i) {
            LInvoice draft;
            if (!LInvoiceCreateDraft(Profile(), draft))
                _exit(1);
            draft.SetString("Customer", "A");
            draft.SetString("Tag", (std::to_string(round) + "." + std::to_string(i)).c_str());
            draft.SetInt64("Total", 100 + i);
            if (!draft.Flush())
                _exit(1);
            char key[kLFixedBufferSize];
            snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
            draft.Invalidate();
            return LInvoiceRecord(Profile(), key, false, "", false);
        }));
        // Must be counted before the next line, because opening the profile clears the intents.
        left += ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        // No call to LQVFinishInterruptedOperations here: the opening alone has to do the work
        // before the checks read the lists.
        LProfile opened;
        ASSERT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty()) << round;
        long long balance = 0;
        std::set<std::string> tags;
        for (const std::string& key : Keys("Invoices")) {
            balance += std::stoll(Field("Invoices", key.c_str(), "Total"));
            tags.insert(Field("Invoices", key.c_str(), "Tag"));
        }
        for (const std::string& key : Keys("InvoicesDrafts"))
            EXPECT_EQ(tags.count(Field("InvoicesDrafts", key.c_str(), "Tag")), 0u) << key;
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(balance)) << round;
    }
    printf("12 kills, %d left a recording to finish\n", left);
}

TEST_F(LDocumentLifeCycleTest, DueDates) {
    // This instant is 2023-11-14 22:13:20 UTC. The case with an empty date expects 07:13 on the
    // following day, so the expected texts hold for local time nine hours ahead of UTC.
    LClockSetFixedTime(1700000000);
    // Terms 2 add the days to the date, and so does -1: 2024-03-31 plus 10 is 2024-04-10. Terms 0
    // and 1 ignore the days and make the invoice due on its own date. Absent fields behave as
    // terms 2 with 30 days. An empty date gives the current time, with no days added.
    struct Case {
        const char* date;
        const char* terms; // null: absent
        const char* days;
        const char* due; // "%Y-%m-%d %H:%M"
    } cases[] = {
        {"2024-03-31", "2", "30", "2024-04-30 01:00"},
        {"2024-03-31", nullptr, nullptr, "2024-04-30 01:00"},
        {"2024-03-31", "1", "30", "2024-03-31 01:00"},
        {"2024-03-31", "0", "30", "2024-03-31 01:00"},
        {"2024-03-31", "-1", "10", "2024-04-10 01:00"},
        {"", "2", "30", "2023-11-15 07:13"},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        invoice.SetString("Date", c.date);
        // A null leaves the field out altogether, which is how the defaults are reached.
        if (c.terms)
            invoice.SetString("PaymentTerms", c.terms);
        if (c.days)
            invoice.SetString("PaymentTermsDays", c.days);
        time_t due = LInvoiceCalculateDueDate(invoice);
        char text[32];
        tm local;
        localtime_r(&due, &local);
        strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
        EXPECT_STREQ(text, c.due) << c.date << " " << (c.terms ? c.terms : "-");
    }
    // The fixed time would otherwise stay in force for tests run later in the same process. The
    // loop uses EXPECT, so a failed case still gets here.
    LClockUseSystemTime();
}

TEST_F(LDocumentLifeCycleTest, Statuses) {
    // A total of zero has its own status even with 500 paid. Otherwise an amount other than zero
    // counts as partly paid, negative ones included, until it reaches the total; paying more is
    // still paid. A draft key or an empty key stays unpaid whatever "AmountPaid" says.
    struct Case {
        const char* key;
        long long total;
        const char* paid;
        int status;
    } cases[] = {
        {"10000", 0, "500", kLInvoiceStatusZeroTotal},
        {"10000", 1000, nullptr, kLInvoiceStatusUnpaid},
        {"10000", 1000, "400", kLInvoiceStatusPartlyPaid},
        {"10000", 1000, "-50", kLInvoiceStatusPartlyPaid},
        {"10000", 1000, "1000", kLInvoiceStatusPaid},
        {"10000", 1000, "1200", kLInvoiceStatusPaid},
        {"DFT1", 1000, "1000", kLInvoiceStatusUnpaid},
        {"", 1000, "1000", kLInvoiceStatusUnpaid},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        invoice.SetPrimaryKey(c.key);
        invoice.SetInt64("Total", c.total);
        if (c.paid)
            invoice.SetString("AmountPaid", c.paid);
        EXPECT_EQ(LInvoiceGetStatus(invoice, Profile()), c.status)
            << c.key << " " << c.total << " " << (c.paid ? c.paid : "-");
    }

    MakeRecord("Quotes", "Q1", {{"Customer", "A"}});
    // The comma in the key tests the list format used in the next call, where such a key has to be
    // put in quotes to stay one entry.
    MakeRecord("QuotesDrafts", "Q,2", {{"Customer", "A"}});
    // The status reaches recorded quotes and drafts alike. The entry "none" matches no record, and
    // the call must pass over it without creating one.
    LQuoteSetStatus(Profile(), "Q1,\"Q,2\",none", kLQuoteStatusInvoiced);
    EXPECT_EQ(Field("Quotes", "Q1", "Status"), "2");
    EXPECT_EQ(Field("QuotesDrafts", "Q,2", "Status"), "2");
    EXPECT_EQ(Keys("Quotes"), std::vector<std::string>{"Q1"});
}

TEST_F(LDocumentLifeCycleTest, SourceDocumentsReopen) {
    MakeCustomer("A");
    MakeItem("P", 10);
    // One quote, two orders made from it.
    MakeRecord("Quotes", "Q1", {{"Status", "1"}});
    MakeRecord("Orders", "O1", {{"QuoteNumber", "Q1"}, {"Status", "0"}});
    MakeRecord("Orders", "O2", {{"QuoteNumber", "Q1"}, {"Status", "0"}});
    // O2 still refers to the quote, so its status holds. The quote reopens, 1 to 0, when the last
    // order made from it goes.
    LOrderDelete(Profile(), "O1");
    EXPECT_EQ(Field("Quotes", "Q1", "Status"), "1");
    LOrderDelete(Profile(), "O2");
    EXPECT_EQ(Field("Quotes", "Q1", "Status"), "0");
    EXPECT_EQ(Keys("Orders"), std::vector<std::string>{});

    // An order of a quote becomes an invoice; the order's stock was taken when recorded.
    MakeRecord("Quotes", "Q2", {{"Status", "1"}});
    MakeRecord("Orders", "O3",
               {{"QuoteNumber", "Q2"},
                {"Status", "1"},
                {"Customer", "A"},
                {"ItemCount", "1"},
                {"Item1Code", "P"},
                {"Item1Qty", "2"},
                {"Item1UnitValue", "1000"},
                {"Item1TaxName", "消費税"},
                {"Item1TaxRate", "10.000000/0.000000/0"}});
    LOrderDecrementQuantity(Profile(), "O3");
    EXPECT_EQ(Field("Items", "P", "Quantity"), "8.000000");
    LInvoice draft;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), draft));
    ASSERT_TRUE(draft.LoadFromOrder(Profile(), "O3"));
    ASSERT_TRUE(LInvoiceSumTotals(Profile(), draft));
    ASSERT_TRUE(draft.Flush());
    // The draft was flushed just before, because recording finds it by key and works from the
    // stored record.
    std::string key = Record(draft.GetPrimaryKey());
    // Recording doesn't mark the sources itself. The test plays the caller's part and sets both
    // statuses.
    LOrderSetStatus(Profile(), "O3", kLOrderStatusInvoiced);
    LQuoteSetStatus(Profile(), "Q2", kLQuoteStatusInvoiced);
    // Recording the invoice gives the order's stock back and takes the invoice's.
    LOrderIncrementQuantity(Profile(), "O3");
    LInvoiceDecrementQuantity(Profile(), key.c_str());
    EXPECT_EQ(Field("Items", "P", "Quantity"), "8.000000");
    // The quote's number came along through the order: the draft was loaded from O3 and not from
    // Q2.
    EXPECT_EQ(Field("Invoices", key.c_str(), "QuoteNumber"), "Q2");

    // Undoes the conversion by one stage. The order is open again and holds its 2 pieces once
    // more, so the stock stays at 8, while the quote goes back from 2 to 1 because the order made
    // from it still exists.
    LInvoiceDelete(Profile(), key.c_str());
    EXPECT_EQ(Field("Orders", "O3", "Status"), "0");
    EXPECT_EQ(Field("Quotes", "Q2", "Status"), "1");
    EXPECT_EQ(Field("Items", "P", "Quantity"), "8.000000");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "0");

    // Deleting a source clears the references to it.
    MakeRecord("Invoices", "I1", {{"OrderNumber", "O3"}, {"QuoteNumber", "Q2"}});
    LOrderDelete(Profile(), "O3");
    EXPECT_EQ(Field("Invoices", "I1", "OrderNumber"), "");
    // The reopened order held the last 2 pieces, and deleting it returns them.
    EXPECT_EQ(Field("Items", "P", "Quantity"), "10.000000");
    MakeRecord("Orders", "O4", {{"QuoteNumber", "Q2"}});
    LQuoteDelete(Profile(), "Q2");
    EXPECT_EQ(Field("Invoices", "I1", "QuoteNumber"), "");
    EXPECT_EQ(Field("Orders", "O4", "QuoteNumber"), "");
    EXPECT_EQ(Keys("Quotes"), std::vector<std::string>{"Q1"});
}

TEST_F(LDocumentLifeCycleTest, ConversionsIntoAnInvoice) {
    // The second rate is selected here, not the first as in SetUp. It shows in the second line of
    // the order, whose rate "0" comes out as 8%.
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 2);
    MakeRecord("Orders", "O1",
               {{"Customer", "A"},
                {"Date", "2024-01-15"},
                {"PaymentTerms", "5"},
                {"SalesPerson", "佐藤"},
                {"CustomerPO", "PO-1"},
                {"QuoteNumber", "Q9"},
                {"ShippingCosts", "800"},
                {"ItemCount", "3"},
                {"Item1Code", "P"},
                {"Item1Qty", "2.5"},
                {"Item1UnitValue", "12345"},
                {"Item1UnitValueDigits", "3"},
                {"Item1TaxName", "消費税"},
                {"Item1TaxRate", "2"},
                {"Item1CombinedTaxName", "消費税"},
                {"Item2TaxRate", "0"},
                {"Item2Discount", "10"},
                {"Item3TaxRate", "5/9.975/1"}});
    LInvoice invoice;
    // Set before loading to show which date wins: an order's date replaces it, while further down
    // a quote's date does not.
    invoice.SetString("Date", "2024-02-01");
    EXPECT_FALSE(invoice.LoadFromOrder(Profile(), "none"));
    ASSERT_TRUE(invoice.LoadFromOrder(Profile(), "O1"));
    FieldList fields;
    // Walks the fields in the order the record keeps them, so the comparison below covers order as
    // well as content. "Date" is first because it was set before the load.
    for (const LRecordField* f = invoice.GetFields().GetFirst(); f; f = f->pNext)
        fields.emplace_back(f->szName, f->GetValue().c_str());
    // The list is complete, so it also shows what is left behind: shipping costs and the combined
    // tax name. Payment terms become 2 with 30 days in place of the order's 5. Absent texts arrive
    // empty, absent numbers as zero and absent unit value digits as -1. Tax rates arrive written
    // out in three parts.
    EXPECT_EQ(fields, (FieldList{{"Date", "2024-01-15"},
                                 {"Customer", "A"},
                                 {"PaymentTerms", "2"},
                                 {"PaymentTermsDays", "30"},
                                 {"TaxRate", "0"},
                                 {"SalesPerson", "佐藤"},
                                 {"Address", ""},
                                 {"ShippingAddress", ""},
                                 {"CustomerPO", "PO-1"},
                                 {"ShipBy", ""},
                                 {"TrackingRef", ""},
                                 {"Notes", ""},
                                 {"NotesIternal", ""},
                                 {"Item1Code", "P"},
                                 {"Item1Description", ""},
                                 {"Item1Qty", "2.500000"},
                                 {"Item1TaxRate", "10.000000/0.000000/0"},
                                 {"Item1TaxName", "消費税"},
                                 {"Item1UnitValue", "12345"},
                                 {"Item1UnitValueDigits", "3"},
                                 {"Item1Discount", "0.000000"},
                                 {"Item2Code", ""},
                                 {"Item2Description", ""},
                                 {"Item2Qty", "0.000000"},
                                 {"Item2TaxRate", "8.000000/0.000000/0"},
                                 {"Item2TaxName", ""},
                                 {"Item2UnitValue", "0"},
                                 {"Item2UnitValueDigits", "-1"},
                                 {"Item2Discount", "10.000000"},
                                 {"Item3Code", ""},
                                 {"Item3Description", ""},
                                 {"Item3Qty", "0.000000"},
                                 {"Item3TaxRate", "5.000000/9.975000/1"},
                                 {"Item3TaxName", ""},
                                 {"Item3UnitValue", "0"},
                                 {"Item3UnitValueDigits", "-1"},
                                 {"Item3Discount", "0.000000"},
                                 {"ItemCount", "3"},
                                 {"OrderNumber", "O1"},
                                 {"QuoteNumber", "Q9"}}));

    MakeRecord("Quotes", "Q1",
               {{"Customer", "B"}, {"Date", "2023-12-01"}, {"TaxRate", "1"}, {"ItemCount", "0"}});
    LInvoice fromQuote;
    fromQuote.SetString("Date", "2024-02-01");
    fromQuote.SetString("PaymentTerms", "1");
    ASSERT_TRUE(fromQuote.LoadFromQuote(Profile(), "Q1"));
    // The invoice had terms 1 beforehand, so loading from a quote overwrites the terms too, even
    // though the quote has none.
    EXPECT_EQ(fromQuote.GetInt("PaymentTerms", 0), 2);
    EXPECT_EQ(fromQuote.GetInt("TaxRate", 0), 1);
    char text[kLFixedBufferSize];
    fromQuote.GetString("Date", "", text);
    EXPECT_STREQ(text, "2024-02-01");
    fromQuote.GetString("QuoteNumber", "", text);
    EXPECT_STREQ(text, "Q1");

    MakeRecord("InvoicesDrafts", "DFT3", {{"Customer", "C"}, {"Total", "7"}});
    LInvoice fromDraft;
    ASSERT_TRUE(fromDraft.LoadFromDraft(Profile(), "DFT3"));
    EXPECT_EQ(fromDraft.GetInt64("Total", 0), 7);
    // No draft has this key, so the load reports failure.
    EXPECT_FALSE(fromDraft.LoadFromDraft(Profile(), "DFT4"));
}

TEST_F(LDocumentLifeCycleTest, OpenLooksInEveryListInOrder) {
    MakeRecord("InvoicesDrafts", "X", {{"From", "drafts"}});
    MakeRecord("InvoicesRecurring", "X", {{"From", "recurring"}});
    MakeRecord("QuotesDrafts", "Y", {{"From", "drafts"}});
    char from[kLFixedBufferSize];
    LInvoice invoice;
    ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, "X"));
    invoice.GetString("From", "", from);
    // The key is in both the recurring and the draft list, and the recurring one is found first.
    // Once a recorded invoice has the same key, that one comes before both.
    EXPECT_STREQ(from, "recurring");
    MakeRecord("Invoices", "X", {{"From", "recorded"}});
    ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, "X"));
    invoice.GetString("From", "", from);
    EXPECT_STREQ(from, "recorded");
    LQuote quote;
    EXPECT_TRUE(LQuoteOpen(Profile(), quote, "Y"));
    // X exists among the invoices alone, and quotes are looked up in their own lists.
    EXPECT_FALSE(LQuoteOpen(Profile(), quote, "X"));
    EXPECT_FALSE(LQuoteOpen(Profile(), quote, ""));
    // The object was bound to Y before the two failed attempts, and a failed opening leaves it
    // unbound.
    EXPECT_FALSE(quote.IsBound());

    // Deleting removes the key from every list that holds it.
    invoice.Invalidate();
    // X is by now in the recorded, recurring and draft lists. A copy left in one of them would be
    // found by the opening that follows.
    LInvoiceDelete(Profile(), "X");
    EXPECT_FALSE(LInvoiceOpen(Profile(), invoice, "X"));
}

} // namespace
