// One pass of the automated e-mail thread over real business folders, sending to the
// SMTP stand-in on 127.0.0.1: quote follow-ups, invoice reminders, the statement date,
// the businesses under "MultiBus", stop requests and the day log.

#include "app/net/LAutomatedEmailThread.h"
#include "app/data/LProfile.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFileStore.h"
#include "tests/app/net/SendTestSupport.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using print_test::Fields;
using send_test::SendTest;

// Adding whole days moves the date by one each because m_now is at 9 o'clock, so even an hour's
// shift would stay within the day.
constexpr long long kDay = 86400;

// A local date and time in the tests' zone.
time_t LocalTime(int year, int month, int day, int hour) {
    // tm counts years from 1900 and months from 0, so 2031, 3 becomes 131, 2. Minutes and seconds
    // stay 0, and tm_isdst -1 lets mktime find out about summer time itself.
    tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_isdst = -1;
    return mktime(&date);
}

// Gives the form used both for the records' date fields and in the name of the day log.
std::string DateText(time_t t) {
    char text[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(t, text);
    return text;
}

// Full paths in a set can be compared before and after a pass, whatever order the folder is read
// in.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().string());
    return names;
}

// Runs passes of the thread object over the business that SendTest set up. The clock stands still
// during a test, so a second Pass() is a pass on the same day. Tests move the dates in the records
// relative to Day(0) instead of moving the clock.
class AutomatedEmailTest : public SendTest {
protected:
    void SetUp() override {
        // The base class goes first because it fixes the clock to its own time and writes the
        // documents that are removed below.
        SendTest::SetUp();
        // A day of its own per test: the day log keeps its file open for the day.
        static int s_day = 0;
        // The counter lives as long as the process: the first test that runs gets 1 March 2031,
        // the second 2 March.
        m_now = LocalTime(2031, 3, 1, 9) + (s_day++) * kDay;
        LClockSetFixedTime(m_now);
        // The result is not checked, as a folder that is already there serves as well.
        mkdir(Home().Path(".local/share/Tallion/Shared/Logs").c_str(), 0700);
        // SendTest wrote number 10001 into these lists. Left in place, it could be picked up by a
        // pass and spoil the message counts.
        for (const char* list : {"Invoices", "Quotes"})
            LFileStoreListBase(Profile().GetDataStore(), list).Delete(send_test::kKey);
    }

    // Day(0) is the pass's own day and Day(-1) the day before.
    std::string Day(long long offset) const { return DateText(m_now + offset * kDay); }

    std::string DayLog() const {
        return net_test::ReadFile(
            Home().Path(".local/share/Tallion/Shared/Logs/" + Day(0) + " Tallion履歴.txt"));
    }

    // Opens the record afresh, so it shows what a pass has stored. The buffer starts zeroed
    // because a missing record skips GetString, and that case gives "" just like an empty field.
    std::string Field(const char* list, const char* key, const char* field) {
        LRecord record;
        char value[kLFixedBufferSize] = {};
        if (LFileStoreListBase(Profile().GetDataStore(), list).Open(record, key))
            record.GetString(field, "", value);
        return value;
    }

    // The attachment names of the messages from the n-th on.
    std::set<std::string> SentFrom(size_t n) const {
        // The set hides duplicates, so tests that must rule out a second copy compare MessageCount
        // as well.
        std::set<std::string> names;
        for (const send_test::Received& message : MessagesFrom(n))
            for (const auto& attachment : message.attachments)
                names.insert(attachment.first);
        return names;
    }

    // Runs the pass on the test's own thread, so its effects are complete on return. In these
    // tests it gives true for a pass that ran through, even with failed sends, and false after a
    // stop request.
    bool Pass() { return m_thread.RunPass(); }

    time_t m_now = 0;
    LAutomatedEmailThread m_thread;
};

// Each case writes one quote, runs one pass and checks three things: the message, that no other
// went out, and the stored follow-up date.
TEST_F(AutomatedEmailTest, QuoteFollowUpsByWindowDurationAndDay) {
    struct Case {
        const char* name;
        Fields options;
        std::string date;
        // The stored date of the last follow-up. With duration 7 a follow-up 3 days ago blocks the
        // next one and 7 days ago no longer does. Duration 0 still allows one a day at most: today
        // blocks, yesterday does not. A last date that can't be read counts as no follow-up yet.
        std::string last;
        bool sent;
    };
    const Fields on = {{"AutomatedFollowUp", "1"}, {"AutomatedDuration", "0"}};
    // The extra fields are put after the common ones, so a name given twice, such as
    // AutomatedDuration 7 after 0, is set last to the case's own value.
    auto with = [&](Fields more) {
        Fields fields = on;
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    };
    // A quote is followed up while its age in days is below the expiry: with 1, a quote of today
    // (age 0) is sent and one of yesterday (age 1) is not. Hence 0 and -5 send nothing. The
    // duration "weekly" acts like 0. The huge duration 4294967297 is 2 to the 32nd plus 1, so cut
    // to 32 bits it would be 1 and yesterday's follow-up would no longer block. The expected false
    // rules that out.
    const Case cases[] = {
        {"switched off",
         {{"AutomatedFollowUp", "0"}, {"AutomatedExpiry", "30"}},
         Day(-1),
         "",
         false},
        {"expiry 0 sends nothing", with({{"AutomatedExpiry", "0"}}), Day(0), "", false},
        {"expiry 1, dated today", with({{"AutomatedExpiry", "1"}}), Day(0), "", true},
        {"expiry 1, dated yesterday", with({{"AutomatedExpiry", "1"}}), Day(-1), "", false},
        {"never followed up", with({{"AutomatedExpiry", "30"}}), Day(-10), "", true},
        {"duration not yet over", with({{"AutomatedExpiry", "30"}, {"AutomatedDuration", "7"}}),
         Day(-10), Day(-3), false},
        {"duration over", with({{"AutomatedExpiry", "30"}, {"AutomatedDuration", "7"}}), Day(-10),
         Day(-7), true},
        {"duration 0, already today", with({{"AutomatedExpiry", "30"}}), Day(-10), Day(0), false},
        {"duration 0, yesterday", with({{"AutomatedExpiry", "30"}}), Day(-10), Day(-1), true},
        {"quote without a date", with({{"AutomatedExpiry", "30"}}), "", "", false},
        {"date not a date", with({{"AutomatedExpiry", "30"}}), "2031-02-30", "", false},
        {"last follow-up not a date", with({{"AutomatedExpiry", "30"}}), Day(-10), "someday", true},
        {"negative expiry", with({{"AutomatedExpiry", "-5"}}), Day(0), "", false},
        {"huge expiry", with({{"AutomatedExpiry", "99999999999"}}), Day(-4000), "", true},
        {"duration not a number",
         with({{"AutomatedExpiry", "30"}, {"AutomatedDuration", "weekly"}}), Day(-10), Day(-1),
         true},
        {"huge duration", with({{"AutomatedExpiry", "30"}, {"AutomatedDuration", "4294967297"}}),
         Day(-10), Day(-1), false},
    };
    SetCustomer({{"Email", send_test::kCustomerEmail}});
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are blanked first, as the options stay stored between cases. "switched off"
        // names no duration and would otherwise depend on the case before it.
        SetOptions("Quote", {{"AutomatedDuration", ""}, {"AutomatedExpiry", ""}});
        SetOptions("Quote", c.options);
        // A key of its own ties the attachment name to the case.
        std::string key = "Q" + std::to_string(++n);
        WriteInvoice("Quotes", key.c_str(), 1, {{"Date", c.date}, {"LastAutomatedEmail", c.last}});
        size_t before = MessageCount();
        EXPECT_TRUE(Pass());
        EXPECT_EQ(SentFrom(before).count("ABC-Quote-" + key + ".pdf"), c.sent ? 1u : 0u);
        EXPECT_EQ(MessageCount() - before, c.sent ? 1u : 0u);
        // The date moves to today only with a message. Otherwise the old text stays as it was,
        // even when it was not a date.
        EXPECT_EQ(Field("Quotes", key.c_str(), "LastAutomatedEmail"), c.sent ? Day(0) : c.last);
        // Without this, a later case with a longer window would also send the quotes of earlier
        // cases.
        LFileStoreListBase(Profile().GetDataStore(), "Quotes").Delete(key.c_str());
    }
}

TEST_F(AutomatedEmailTest, FollowUpCarriesTheMessageAndAFailureKeepsTheDateAndIsLogged) {
    SetOptions("Quote", {{"AutomatedFollowUp", "1"},
                         {"AutomatedExpiry", "30"},
                         {"AutomatedMessage", "ご検討のほどよろしくお願いいたします。"}});
    SetCustomer({{"Email", send_test::kCustomerEmail}});
    SetCustomer(Profile(), "拒否商事", {{"Email", send_test::kRefused}});
    WriteInvoice("Quotes", "Q1", 1, {{"Date", Day(-2)}});
    WriteInvoice("Quotes", "Q2", 1, {{"Date", Day(-2)}, {"Customer", "拒否商事"}});
    // No customer record has this name, so Q3 has no address to go to.
    WriteInvoice("Quotes", "Q3", 1, {{"Date", Day(-2)}, {"Customer", "いない商店"}});

    EXPECT_TRUE(Pass());
    std::vector<send_test::Received> messages = MessagesFrom(0);
    // Q2 and Q3 bring no message, and their trouble does not keep the pass from returning true.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("ご検討のほどよろしくお願いいたします。"), std::string::npos);
    EXPECT_EQ(Field("Quotes", "Q1", "LastAutomatedEmail"), Day(0));
    // The date stays empty after a failure, which is what makes the next pass try Q2 again.
    EXPECT_EQ(Field("Quotes", "Q2", "LastAutomatedEmail"), "");
    std::string log = DayLog();
    EXPECT_NE(log.find("quote follow-up Q2 of business"), std::string::npos) << log;
    EXPECT_NE(log.find(send_test::kEmailFailed), std::string::npos) << log;
    // The next pass the same day sends only the one that failed, and fails again.
    EXPECT_TRUE(Pass());
    // Still 1: Q1 carries today's date and is passed over, and Q2 is refused as before.
    EXPECT_EQ(MessageCount(), 1u);
}

TEST_F(AutomatedEmailTest, RemindersByStatusDueDayAndCustomerRules) {
    // As the tests use it, type 0 sends statements, 1 reminders and 2 both. With type 1, what
    // arrives here are invoices.
    SetOptions("Company", {{"AutomatedStatement", "1"}, {"AutomatedStatementType", "1"}});
    // This customer meets the conditions. The ones that follow each miss a single one, so a row
    // that goes wrong points to its rule.
    SetCustomer(
        {{"Email", send_test::kCustomerEmail}, {"Balance", "100000"}, {"OldestDue", Day(-40)}});
    // 500 is not enough while AutoStatementMin is blank. With the minimum at 499, as in the
    // statement test below, the same balance is.
    SetCustomer(Profile(), "少額商店",
                {{"Email", "small@example.test"}, {"Balance", "500"}, {"OldestDue", Day(-40)}});
    SetCustomer(Profile(), "期日前商店",
                {{"Email", "early@example.test"}, {"Balance", "100000"}, {"OldestDue", ""}});
    // "12a" is not taken as 12 or as 0 but rules the customer out, also when reminders go to every
    // customer further down.
    SetCustomer(Profile(), "壊れ商店",
                {{"Email", "broken@example.test"}, {"Balance", "12a"}, {"OldestDue", Day(-40)}});
    SetCustomer(Profile(), "無宛先商店", {{"Balance", "100000"}, {"OldestDue", Day(-40)}});
    // Payment is due after 30 days here. An invoice dated 30 days ago falls due today and gets no
    // reminder yet, one dated 31 days ago is a day late and does.
    const std::string overdue = Day(-31), dueToday = Day(-30);
    // The total belongs to an invoice written with the same argument 1 as the rows below, so
    // paying it in full or by half is exact for them.
    const long long total = TotalOf(1);
    struct Row {
        const char* key;
        Fields fields;
        bool sent;
    };
    // R1 to R6 belong to the default customer and vary the invoice: date, amount paid, total. R7
    // to R10 are overdue and unpaid, and vary the customer. Of the ten, R1 and the half-paid R4
    // are sent.
    const Row rows[] = {
        {"R1", {{"Date", overdue}}, true},
        {"R2", {{"Date", dueToday}}, false},
        {"R3", {{"Date", overdue}, {"AmountPaid", std::to_string(total)}}, false},
        {"R4", {{"Date", overdue}, {"AmountPaid", std::to_string(total / 2)}}, true},
        {"R5", {{"Date", overdue}, {"Total", "0"}}, false},
        {"R6", {{"Date", ""}}, false},
        {"R7", {{"Date", overdue}, {"Customer", "少額商店"}}, false},
        {"R8", {{"Date", overdue}, {"Customer", "期日前商店"}}, false},
        {"R9", {{"Date", overdue}, {"Customer", "壊れ商店"}}, false},
        {"R10", {{"Date", overdue}, {"Customer", "無宛先商店"}}, false},
    };
    std::set<std::string> expected;
    for (const Row& row : rows) {
        WriteInvoice("Invoices", row.key, 1, row.fields);
        if (row.sent)
            expected.insert(std::string("ABC-請求書-") + row.key + ".pdf");
    }
    EXPECT_TRUE(Pass());
    // All rows go through one pass, so comparing the sets catches a reminder too many as well as
    // one missing.
    EXPECT_EQ(SentFrom(0), expected);
    EXPECT_EQ(Field("Misc", "Company", "LastAutoStatement"), Day(0));
    // The same day again: nothing.
    EXPECT_TRUE(Pass());
    // Checks two things at once: the second pass sent nothing, and the first sent no reminder
    // twice, which the set above could not show.
    EXPECT_EQ(MessageCount(), expected.size());
    // Every customer, once the date allows a new step.
    SetOptions("Company", {{"SendToAllCustomers", "1"}, {"LastAutoStatement", ""}});
    size_t before = MessageCount();
    EXPECT_TRUE(Pass());
    // SendToAllCustomers lifts just the need for an oldest due date, so R8 joins. The small
    // balance, the unreadable balance and the missing address still keep R7, R9 and R10 out.
    expected.insert("ABC-請求書-R8.pdf");
    EXPECT_EQ(SentFrom(before), expected);
}

TEST_F(AutomatedEmailTest, StatementsAndRemindersToDueCustomersFailuresLogged) {
    SetCustomer(
        {{"Email", send_test::kCustomerEmail}, {"Balance", "100000"}, {"OldestDue", Day(-40)}});
    SetCustomer(Profile(), "少額商店",
                {{"Email", "small@example.test"}, {"Balance", "500"}, {"OldestDue", Day(-40)}});
    // A due date of today is not past due, so this customer gets a statement only in the case that
    // sends to every customer.
    SetCustomer(Profile(), "期日前商店",
                {{"Email", "early@example.test"}, {"Balance", "100000"}, {"OldestDue", Day(0)}});
    SetCustomer(Profile(), "拒否商事",
                {{"Email", send_test::kRefused}, {"Balance", "100000"}, {"OldestDue", Day(-40)}});
    WriteInvoice("Invoices", "R1", 1, {{"Date", Day(-31)}});
    struct Case {
        const char* name;
        Fields company;
        // A multiset, because with type 2 the same customer must appear twice: once for the
        // statement and once for the reminder of R1.
        std::multiset<std::string> recipients;
    };
    const Case cases[] = {
        {"statements", {{"AutomatedStatementType", "0"}}, {send_test::kCustomerEmail}},
        {"statements and reminders",
         {{"AutomatedStatementType", "2"}},
         {send_test::kCustomerEmail, send_test::kCustomerEmail}},
        {"statements to every customer",
         {{"AutomatedStatementType", "0"}, {"SendToAllCustomers", "1"}},
         {send_test::kCustomerEmail, "early@example.test"}},
        {"a lower minimum",
         {{"AutomatedStatementType", "0"}, {"AutoStatementMin", "499"}},
         {send_test::kCustomerEmail, "small@example.test"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets what earlier cases stored. The blank LastAutoStatement matters most: the pass
        // before set it to today, which would hold back the step.
        SetOptions("Company", {{"AutomatedStatement", "1"},
                               {"LastAutoStatement", ""},
                               {"SendToAllCustomers", ""},
                               {"AutoStatementMin", ""}});
        SetOptions("Company", c.company);
        size_t before = MessageCount();
        EXPECT_TRUE(Pass());
        std::multiset<std::string> recipients;
        for (const send_test::Received& message : MessagesFrom(before)) {
            std::string envelope = message.envelope;
            recipients.insert(envelope.substr(envelope.find('\n') + 1,
                                              envelope.find('\n', envelope.find('\n') + 1) -
                                                  envelope.find('\n') - 1));
        }
        EXPECT_EQ(recipients, c.recipients);
        // The step counts as done for the day even though the refused customer got nothing.
        EXPECT_EQ(Field("Misc", "Company", "LastAutoStatement"), Day(0));
    }
    std::string log = DayLog();
    EXPECT_NE(log.find("statement to customer 拒否商事 of business"), std::string::npos) << log;
    EXPECT_NE(log.find(send_test::kEmailFailed), std::string::npos) << log;
}

// A list of addresses of the given length ending in "boss@example.company": cut at 259
// bytes, the 263-byte one would end in "boss@example.com".
std::string AddressList(size_t bytes) {
    // The ten fixed addresses take 21 bytes each, 210 in all, the last one 20, and "@example.test,
    // " 15. For 259 bytes that leaves 259 - 210 - 20 - 15 = 14 letters of filler. The size asked
    // for must be at least 245, since the subtraction is unsigned and would wrap.
    std::string list;
    for (int i = 10; i < 20; ++i)
        list += "user" + std::to_string(i) + "@example.test, ";
    const std::string last = "boss@example.company";
    list += std::string(bytes - list.size() - last.size() - 15, 'p') + "@example.test, ";
    return list + last;
}

// The recipients of a message: the envelope's lines after the sender, before the TLS line.
std::vector<std::string> Recipients(const send_test::Received& message) {
    std::vector<std::string> lines;
    std::istringstream envelope(message.envelope);
    std::string line;
    // Reads the sender's line and drops it.
    std::getline(envelope, line);
    while (std::getline(envelope, line) && line.rfind("tls=", 0) != 0)
        lines.push_back(line);
    return lines;
}

// A customer's address list goes whole or not at all: at 259 bytes every address gets the
// follow-up, the statement and the reminder; longer, nothing goes out and the day log says
// why.
TEST_F(AutomatedEmailTest, AnAddressListIsTakenWholeOrRefused) {
    SetOptions("Quote", {{"AutomatedFollowUp", "1"}, {"AutomatedExpiry", "30"}});
    WriteInvoice("Invoices", "R1", 1, {{"Date", Day(-31)}});
    // 259 is the longest list accepted and 260 the first refused. At 263 a cut would produce a
    // different but valid address, the case in which a message could reach a stranger.
    for (size_t bytes : {259u, 260u, 263u}) {
        SCOPED_TRACE(bytes);
        const std::string list = AddressList(bytes);
        ASSERT_EQ(list.size(), bytes);
        SetCustomer({{"Email", list}, {"Balance", "100000"}, {"OldestDue", Day(-40)}});
        // The empty follow-up date undoes what the 259-byte round stored. Otherwise the next
        // rounds would send nothing for the wrong reason.
        WriteInvoice("Quotes", "Q1", 1, {{"Date", Day(-2)}, {"LastAutomatedEmail", ""}});
        SetOptions("Company", {{"AutomatedStatement", "1"},
                               {"AutomatedStatementType", "2"},
                               {"LastAutoStatement", ""}});
        const size_t before = MessageCount();
        // The log grows over the rounds, so only the text added after this point is searched.
        const size_t logBefore = DayLog().size();
        EXPECT_TRUE(Pass());
        const std::vector<send_test::Received> messages = MessagesFrom(before);
        const std::string log = DayLog().substr(logBefore);
        if (bytes == 259) {
            // One follow-up, one statement and one reminder for R1.
            ASSERT_EQ(messages.size(), 3u);
            for (const send_test::Received& message : messages) {
                const std::vector<std::string> to = Recipients(message);
                // Ten fixed addresses, the filler and the last one make twelve.
                EXPECT_EQ(to.size(), 12u);
                EXPECT_EQ(to.back(), "boss@example.company");
            }
            EXPECT_EQ(log.find("longer than 259 bytes"), std::string::npos) << log;
            continue;
        }
        EXPECT_TRUE(messages.empty());
        // A refused list leaves the date empty, so the follow-up stays open for a later pass.
        EXPECT_EQ(Field("Quotes", "Q1", "LastAutomatedEmail"), "");
        // Each of the three kinds of message is refused by itself and must leave its own entry.
        for (const std::string& what :
             {std::string("quote follow-up Q1"),
              std::string("statement to customer ") + print_test::kCustomerName,
              std::string("invoice reminders to customer ") + print_test::kCustomerName})
            EXPECT_NE(log.find(what + " of business"), std::string::npos) << what << "\n" << log;
        EXPECT_NE(log.find("longer than 259 bytes"), std::string::npos) << log;
    }
}

TEST_F(AutomatedEmailTest, StatementStepDueByDateDurationAndType) {
    // One due customer with one overdue invoice, so a step of type 1 that runs sends exactly one
    // message.
    SetCustomer(
        {{"Email", send_test::kCustomerEmail}, {"Balance", "100000"}, {"OldestDue", Day(-40)}});
    WriteInvoice("Invoices", "R1", 1, {{"Date", Day(-31)}});
    struct Case {
        const char* name;
        std::string last;
        std::string duration;
        std::string type;
        bool sent;
    };
    // With duration 30 a step 10 days ago blocks and one 30 days ago does not. A last date that
    // can't be read counts as never run, and a negative duration as over. "monthly" still blocks
    // after 10 days, so here a bad number does not act like 0, unlike the duration of quote
    // follow-ups.
    const Case cases[] = {
        {"never run", "", "", "1", true},
        {"within the duration", Day(-10), "30", "1", false},
        {"duration over", Day(-30), "30", "1", true},
        {"date not a date", "last month", "30", "1", true},
        {"negative duration", Day(-10), "-5", "1", true},
        {"duration not a number", Day(-10), "monthly", "1", false},
        {"huge duration", Day(-10), "99999999999", "1", false},
        {"unknown type", "", "", "7", false},
        {"switched off", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty type stands for the case in which the whole step is switched off.
        SetOptions("Company", {{"AutomatedStatement", c.type.empty() ? "0" : "1"},
                               {"AutomatedStatementType", c.type},
                               {"AutomatedStatementDuration", c.duration},
                               {"LastAutoStatement", c.last}});
        size_t before = MessageCount();
        EXPECT_TRUE(Pass());
        EXPECT_EQ(MessageCount() - before, c.sent ? 1u : 0u);
        // The step stores its date only when it runs. An unknown type or a switched-off step
        // leaves the old text, so correcting the option lets the step run the same day.
        EXPECT_EQ(Field("Misc", "Company", "LastAutoStatement"), c.sent ? Day(0) : c.last);
    }
}

TEST_F(AutomatedEmailTest, AStopBeforeTheFirstSendSendsNothingButKeepsTheDateAndLogs) {
    SetOptions("Quote", {{"AutomatedFollowUp", "1"}, {"AutomatedExpiry", "30"}});
    SetOptions("Company", {{"AutomatedStatement", "1"}, {"AutomatedStatementType", "1"}});
    SetCustomer(
        {{"Email", send_test::kCustomerEmail}, {"Balance", "100000"}, {"OldestDue", Day(-40)}});
    WriteInvoice("Quotes", "Q1", 1, {{"Date", Day(-2)}});
    WriteInvoice("Invoices", "R1", 1, {{"Date", Day(-31)}});

    // The thread was never started: the request is just noted in the object. It stays in force for
    // both passes below, which is why each returns false.
    m_thread.StopThreadSoon();
    EXPECT_FALSE(Pass());
    EXPECT_EQ(MessageCount(), 0u);
    // The follow-up date is written after a send, so a quote stopped before it is still open for
    // the next pass.
    EXPECT_EQ(Field("Quotes", "Q1", "LastAutomatedEmail"), "");
    std::string log = DayLog();
    EXPECT_NE(log.find("quote follow-up Q1"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped before sending"), std::string::npos) << log;

    // The statement step: the date is on disk before its first reminder, so the stop
    // leaves that step done for today.
    SetOptions("Quote", {{"AutomatedFollowUp", "0"}});
    EXPECT_FALSE(Pass());
    EXPECT_EQ(MessageCount(), 0u);
    EXPECT_EQ(Field("Misc", "Company", "LastAutoStatement"), Day(0));
    log = DayLog();
    EXPECT_NE(log.find("invoice reminder to customer 山田商店, R1"), std::string::npos) << log;
}

TEST_F(AutomatedEmailTest, BusinessesUnderMultiBus) {
    const std::string multiBus = Home().Path(".local/share/Tallion/Shared/MultiBus");
    ASSERT_EQ(mkdir(multiBus.c_str(), 0700), 0);
    // Businesses named as the listing should take or skip them.
    auto business = [&](const std::string& name, const Fields& company) {
        std::string folder = multiBus + "/" + name;
        mkdir(folder.c_str(), 0700);
        // A profile of its own on the business's folder, so the records below land there and not
        // in the main business.
        LProfile profile;
        profile.SetDatabaseName(folder.c_str());
        LRecord record;
        LOptionRecordOpen(profile, record, "Company");
        print_test::SetFields(record, company);
        // Flushed before the same record object is opened on "Quote", so the company's fields are
        // stored first.
        EXPECT_TRUE(record.Flush());
        LOptionRecordOpen(profile, record, "Quote");
        print_test::SetFields(record, {{"AutomatedFollowUp", "1"}, {"AutomatedExpiry", "30"}});
        EXPECT_TRUE(record.Flush());
        SetCustomer(profile, print_test::kCustomerName, {{"Email", send_test::kCustomerEmail}});
        LRecord quote;
        // The quote's key is the folder's name. As each business is called ABC, the attachment
        // name is what tells them apart.
        LFileStoreListBase(profile.GetDataStore(), "Quotes").CreateNewRecord(quote, name.c_str());
        print_test::SetFields(
            quote,
            {{"Customer", print_test::kCustomerName}, {"Date", Day(-1)}, {"ItemCount", "0"}});
        EXPECT_TRUE(quote.Flush());
    };
    // Every one of the four has a quote that is due, so a skipped business is skipped for its
    // folder name or its IsCurrency flag and not for want of something to send.
    business("B1", {{"Name", "ABC"}});
    business("CUR", {{"Name", "ABC"}, {"IsCurrency", "1"}});
    business(".hidden", {{"Name", "ABC"}});
    business("__MACOSX", {{"Name", "ABC"}});
    net_test::WriteFile(multiBus + "/notes.txt", "not a business");
    // A folder without business data. The pass must neither fail on it nor turn it into a business
    // by writing files there, which the listings before and after compare.
    const std::string empty = multiBus + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    net_test::WriteFile(empty + "/readme.txt", "x");
    const std::set<std::string> emptyBefore = Listing(empty);

    EXPECT_TRUE(Pass());
    // The main business adds nothing, as its quote was deleted in SetUp.
    EXPECT_EQ(SentFrom(0), std::set<std::string>{"ABC-Quote-B1.pdf"});
    EXPECT_EQ(Listing(empty), emptyBefore);
}

TEST_F(AutomatedEmailTest, TheThreadPassesAtStartAndStopsDuringItsWait) {
    SetOptions("Quote", {{"AutomatedFollowUp", "1"}, {"AutomatedExpiry", "30"}});
    SetCustomer({{"Email", send_test::kCustomerEmail}});
    WriteInvoice("Quotes", "Q1", 1, {{"Date", Day(-2)}});
    // From here on the pass runs on another thread, so the test polls the stored date. A failed
    // send leaves that date empty, so once it is there the message has gone out and the count at
    // the end is settled.
    m_thread.Start(kLThreadPriorityWindow);
    // A minute only guards against a pass that never comes.
    for (int i = 0; i < 1200 && Field("Quotes", "Q1", "LastAutomatedEmail").empty(); ++i)
        usleep(50000);
    // The loop gives up after 1200 waits of 50 ms, 60 seconds, and this line then reports the pass
    // that never came.
    EXPECT_EQ(Field("Quotes", "Q1", "LastAutomatedEmail"), Day(0));
    // It now waits a day for the next pass: the stop returning at all ended that wait.
    m_thread.StopThreadNow();
    // Read after the thread has stopped, so no further pass can add to it: the start brought one
    // pass and the stop did not set off another.
    EXPECT_EQ(MessageCount(), 1u);
}

} // namespace
