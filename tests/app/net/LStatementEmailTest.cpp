// A customer's statement e-mailed without a window, as the automatic run, the automated
// e-mail thread and the service's statement page send it: through the real dispatcher to
// the SMTP stand-in on 127.0.0.1, the attached PDF read back with pdftotext.

#include "app/net/LStatementEmail.h"
#include "app/data/LCustomer.h"
#include "app/net/LDocumentEmailTexts.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/net/OutputTestSupport.h"
#include "tests/app/net/SendTestSupport.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

using namespace send_test;

namespace {

constexpr const char* kOtherCustomer = "鈴木工業";
constexpr const char* kOtherEmail = "suzuki@example.test";

class StatementEmailTest : public SendTest {
protected:
    LProcessResult Send(const char* customer, const char* address, char* error,
                        LProcessInterface* process = nullptr) {
        LStatementPrinterData data(Profile(), customer);
        output_test::RecordingProcess own;
        return LCustomerEmailStatement(Profile(), customer, address, LPrint::kPaperA4,
                                       process ? *process : own, data, error);
    }
    // The text of an attachment as pdftotext reads it.
    std::string PdfText(const std::string& bytes) {
        static int count = 0;
        std::string path = Home().Path("attachment" + std::to_string(++count) + ".pdf");
        std::ofstream(path, std::ios::binary) << bytes;
        return tallion_test::CommandOutput("pdftotext '" + path + "' - 2>/dev/null");
    }
};

} // namespace

// The customer's record: its stored address, the statement subject and message, one PDF
// named after the company whose text is that customer's statement, nothing left behind.
TEST_F(StatementEmailTest, CustomerRecordGetsItsStatementAttached) {
    LCustomer customer;
    ASSERT_TRUE(LFileStoreListBase(Profile().GetDataStore(), "Customers")
                    .Open(customer, print_test::kCustomerName));
    LStatementPrinterData data(Profile(), print_test::kCustomerName);
    data.sortByDate = data.sortAscending = true;
    output_test::RecordingProcess process;
    char error[kLFixedBufferSize] = "earlier";
    EXPECT_EQ(LCustomerEmailStatement(Profile(), customer, LPrint::kPaperA4, process, data, error),
              kLProcessDone);
    EXPECT_STREQ(error, "");

    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].envelope.find(std::string("\n") + kCustomerEmail + "\n"),
              std::string::npos)
        << messages[0].envelope;
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    LStatementEmailSubjectAndMessage(Profile(), print_test::kCustomerName, "", subject, body);
    EXPECT_EQ(messages[0].subject, subject);
    EXPECT_EQ(messages[0].text, body.c_str());
    ASSERT_EQ(messages[0].attachments.size(), 1u);
    EXPECT_EQ(messages[0].attachments[0].first, "ABC-明細書.pdf");
    EXPECT_NE(PdfText(messages[0].attachments[0].second).find(print_test::kCustomerName),
              std::string::npos);
    EXPECT_TRUE(LeftPdfs().empty());
}

// Addresses the mail cannot go to: nothing sent, failed, and the text names the customer;
// a route that refuses the recipient answers failed with the send error.
TEST_F(StatementEmailTest, RefusedAddressesFailWithTheirText) {
    struct Case {
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {"", kNoEmailRecipient},
        {"not an address", kNoEmailRecipient},
        {"a@b.test\r\nBcc: c@d.test", kNoEmailRecipient},
        {kRefused, kEmailFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        char error[kLFixedBufferSize] = "";
        EXPECT_EQ(Send(print_test::kCustomerName, c.address, error), kLProcessFailed);
        std::string expected = c.expected == kNoEmailRecipient
                                   ? Formatted(kNoEmailRecipient, print_test::kCustomerName)
                                   : std::string(kEmailFailed);
        EXPECT_EQ(error, expected);
    }
    EXPECT_EQ(MessageCount(), 0u);
    EXPECT_TRUE(LeftPdfs().empty());

    // A customer key too long for the text is cut at a whole character.
    std::string longKey;
    while (longKey.size() < 400)
        longKey += "長";
    char error[kLFixedBufferSize];
    EXPECT_EQ(Send(longKey.c_str(), "", error), kLProcessFailed);
    EXPECT_LE(strlen(error), kLFixedBufferSize - 1);
    EXPECT_EQ(strlen(error) % 3, 0u);
    EXPECT_EQ(std::string(error).rfind("長", 0), 0u);
}

// Without the special PDF names the job's own name applies; a stop asked before the send
// sends nothing and answers stopped with the send error.
TEST_F(StatementEmailTest, PlainNamesAndStop) {
    ASSERT_TRUE(LUserSettingSetString("Settings", "UseSpecialPDFFileNames", "0"));
    char error[kLFixedBufferSize];
    EXPECT_EQ(Send(print_test::kCustomerName, kCustomerEmail, error), kLProcessDone);
    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].attachments.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(messages[0].attachments[0].first, std::regex("Tallion[0-9]+\\.pdf")))
        << messages[0].attachments[0].first;

    output_test::RecordingProcess stopped;
    stopped.Stop();
    EXPECT_EQ(Send(print_test::kCustomerName, kCustomerEmail, error, &stopped), kLProcessStopped);
    EXPECT_STREQ(error, kEmailFailed);
    EXPECT_EQ(MessageCount(), 1u);
}

// Two statements sent from two threads at once, each on a profile of its own as the
// background threads work: each message carries its own customer's statement, though
// both attachments have the same name.
TEST_F(StatementEmailTest, TwoThreadsSendTheirOwnCustomers) {
    SetCustomer(Profile(), kOtherCustomer, {{"Email", kOtherEmail}});
    LProcessResult results[2] = {kLProcessFailed, kLProcessFailed};
    char errors[2][kLFixedBufferSize] = {};
    const char* customers[2] = {print_test::kCustomerName, kOtherCustomer};
    const char* addresses[2] = {kCustomerEmail, kOtherEmail};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            LProfile business;
            LStatementPrinterData data(business, customers[i]);
            net_test::StopAfterProcess process;
            results[i] = LCustomerEmailStatement(business, customers[i], addresses[i],
                                                 LPrint::kPaperA4, process, data, errors[i]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(results[i], kLProcessDone) << errors[i];

    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 2u);
    for (const Received& message : messages) {
        ASSERT_EQ(message.attachments.size(), 1u);
        std::string text = PdfText(message.attachments[0].second);
        int own = message.envelope.find(kCustomerEmail) != std::string::npos ? 0 : 1;
        EXPECT_NE(text.find(customers[own]), std::string::npos) << text;
        EXPECT_EQ(text.find(customers[1 - own]), std::string::npos) << text;
    }
    EXPECT_TRUE(LeftPdfs().empty());
}
