// The send functions without a window, as the service, the recurring runs and the
// automated e-mail thread call them: every document by e-mail and by fax through the
// real dispatcher to the SMTP stand-in on 127.0.0.1, each message read back decoded and
// its PDF compared byte for byte with the composer's.

#include "app/net/LDocumentSend.h"
#include "app/data/LOptionRecord.h"
#include "app/net/LDocumentEmailTexts.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmail.h"
#include "tests/app/net/SendTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

using namespace send_test;

namespace {

class DocumentSendTest : public SendTest {
protected:
    std::string RecordBytes(const char* list, const char* key) {
        std::string path;
        LFileStoreListBase(Profile().GetDataStore(), list).MakeRecordPath(path, key);
        return net_test::ReadFile(path);
    }
};

bool SameBytes(const std::string& a, const std::string& b) {
    return a == b && !a.empty();
}

std::string FirstLines(const std::string& text, int lines) {
    size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i)
        at = text.find('\n', at + (i ? 1 : 0));
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

} // namespace

// Each document to the customer's stored address: the built subject (RFC 2047 words) and
// message, one PDF named after company, document and number holding the composer's
// bytes, no temporary file left; only the invoice logs the send, the others stay as
// they were stored.
TEST_F(DocumentSendTest, EachDocumentByEmailArrivesAsBuilt) {
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.name);
        std::string stored = RecordBytes(document.list, kKey);
        size_t before = MessageCount();
        char error[kLFixedBufferSize] = "earlier";
        ASSERT_TRUE(document.email(Profile(), kKey, error)) << error;
        EXPECT_STREQ(error, "");

        std::vector<Received> messages = MessagesFrom(before);
        ASSERT_EQ(messages.size(), 1u);
        const Received& message = messages[0];
        EXPECT_EQ(FirstLines(message.envelope, 2),
                  std::string(kSender) + "\n" + kCustomerEmail + "\n");
        char subject[kLFixedBufferSize];
        LStringLongTemplate<char> body;
        document.member().subjectAndMessage(Profile(), kKey, "", subject, body);
        EXPECT_EQ(message.subject, subject);
        EXPECT_TRUE(OnlyEncodedWords(message.rawSubject)) << message.rawSubject;
        EXPECT_EQ(message.text, body.c_str());
        EXPECT_EQ(message.html, "");
        EXPECT_EQ(message.tree, std::string("multipart/mixed\n  text/plain\n  application/pdf ") +
                                    document.attachment + "\n");
        ASSERT_EQ(message.attachments.size(), 1u);
        EXPECT_EQ(message.attachments[0].first, document.attachment);
        EXPECT_TRUE(
            SameBytes(message.attachments[0].second, ReferencePdf(document, Profile(), kKey)))
            << message.attachments[0].second.size() << " bytes";
        EXPECT_TRUE(LeftPdfs().empty()) << LeftPdfs()[0];
        if (document.member().emailLog)
            EXPECT_NE(InvLog(kKey).find("請求書10001が電子メール送信されました（送信先："
                                        "yamada@example.test）\r\n"),
                      std::string::npos)
                << InvLog(kKey);
        else
            EXPECT_EQ(RecordBytes(document.list, kKey), stored);
    }
    EXPECT_EQ(MessagesFrom(0)[0].subject, "ABC請求書（10001）");
}

// "UseSpecialPDFFileNames" beginning with "0" leaves the name to the job: the
// temporary name, the same PDF.
TEST_F(DocumentSendTest, AttachmentTakesTheTemporaryNameWhenSpecialNamesAreOff) {
    ASSERT_TRUE(LUserSettingSetString("Settings", "UseSpecialPDFFileNames", "0"));
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.name);
        size_t before = MessageCount();
        char error[kLFixedBufferSize];
        ASSERT_TRUE(document.email(Profile(), kKey, error)) << error;
        std::vector<Received> messages = MessagesFrom(before);
        ASSERT_EQ(messages.size(), 1u);
        ASSERT_EQ(messages[0].attachments.size(), 1u);
        EXPECT_TRUE(
            std::regex_match(messages[0].attachments[0].first, std::regex("Tallion[0-9]+\\.pdf")))
            << messages[0].attachments[0].first;
        EXPECT_TRUE(
            SameBytes(messages[0].attachments[0].second, ReferencePdf(document, Profile(), kKey)));
    }
    EXPECT_TRUE(LeftPdfs().empty());
}

// Each document to the gateway: the stored number cleaned into the gateway address, the
// fixed texts, the composer's PDF; the invoice logs the number as stored.
TEST_F(DocumentSendTest, EachDocumentByFaxGoesToTheGateway) {
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.name);
        size_t before = MessageCount();
        char error[kLFixedBufferSize] = "earlier";
        ASSERT_TRUE(document.fax(Profile(), kKey, error)) << error;
        EXPECT_STREQ(error, "");
        std::vector<Received> messages = MessagesFrom(before);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(FirstLines(messages[0].envelope, 2),
                  std::string(kSender) + "\n" + kFaxRecipient + "\n");
        EXPECT_EQ(messages[0].subject, "Tallion 請求書作成ソフト AutoFax");
        EXPECT_EQ(messages[0].text, "で自動Fax：Tallion 請求書作成ソフト");
        ASSERT_EQ(messages[0].attachments.size(), 1u);
        EXPECT_TRUE(
            SameBytes(messages[0].attachments[0].second, ReferencePdf(document, Profile(), kKey)));
        EXPECT_TRUE(LeftPdfs().empty());
    }
    EXPECT_NE(InvLog(kKey).find("請求書10001がファックス送信されました（送信先：(03) 1234 5678）"),
              std::string::npos)
        << InvLog(kKey);
}

// No gateway: the job fails before anything is sent; the fax text, the invoice's
// failure line, no file left.
TEST_F(DocumentSendTest, EmptyGatewayFailsBeforeAnythingIsSent) {
    ASSERT_TRUE(LUserSettingSetString("Fax", "Gateway", ""));
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.name);
        char error[kLFixedBufferSize] = "earlier";
        EXPECT_FALSE(document.fax(Profile(), kKey, error));
        EXPECT_STREQ(error, kFaxFailed);
        EXPECT_TRUE(LeftPdfs().empty());
    }
    EXPECT_EQ(MessageCount(), 0u);
    EXPECT_NE(
        InvLog(kKey).find("請求書10001のファックス送信に失敗しました（送信先：(03) 1234 5678）"),
        std::string::npos)
        << InvLog(kKey);
}

// A server that refuses every recipient: the e-mail text, false, and on the invoice the
// failure line naming the recipient text as given.
TEST_F(DocumentSendTest, RefusedRecipientsFailAndTheInvoiceLogsIt) {
    std::string both = std::string(kRefused) + ", " + kRefusedToo;
    char error[kLFixedBufferSize] = "earlier";
    EXPECT_FALSE(LInvoiceEmail(Profile(), kKey, both.c_str(), true, false, false, nullptr, error));
    EXPECT_STREQ(error, kEmailFailed);
    EXPECT_NE(
        InvLog(kKey).find("請求書10001の電子メール送信に失敗しました（送信先：" + both + "）"),
        std::string::npos)
        << InvLog(kKey);

    strcpy(error, "earlier");
    EXPECT_FALSE(LOrderEmail(Profile(), kKey, kRefused, true, false, false, nullptr, error));
    EXPECT_STREQ(error, kEmailFailed);
    EXPECT_EQ(MessageCount(), 0u);
    EXPECT_TRUE(LeftPdfs().empty());
}

// Recipient texts that must not be sent to, given or stored: refused whole with the
// no-recipient text naming the customer, nothing sent, nothing logged. A list longer
// than a buffer holds is refused, not cut: cut, this one would still be valid and go to
// a stranger at example.com.
TEST_F(DocumentSendTest, UnusableRecipientsAreRefusedWhole) {
    std::string longList;
    while (longList.size() < 200)
        longList += "buyer" + std::to_string(longList.size()) + "@example.test, ";
    longList += std::string(259 - longList.size() - 12, 'x') + "@example.company";
    ASSERT_TRUE(LEmail::ValidateAddress(longList.c_str()));
    ASSERT_TRUE(LEmail::ValidateAddress(longList.substr(0, 259).c_str()))
        << longList.substr(0, 259);

    const std::string customer = print_test::kCustomerName;
    struct Case {
        const char* what;
        std::string stored;
        const char* given; // null: the stored address
        const char* key;
        std::string named;
    } cases[] = {
        {"invalid given", kCustomerEmail, "yamada@", kKey, customer},
        {"over-long given", kCustomerEmail, longList.c_str(), kKey, customer},
        {"over-long stored", longList, nullptr, kKey, customer},
        {"stored with a line break", "yamada@example.test\r\nBcc: thief@example.test", nullptr,
         kKey, customer},
        {"stored empty", "", nullptr, kKey, customer},
        {"no such invoice", kCustomerEmail, nullptr, "99999", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCustomer({{"Email", c.stored}});
        char error[kLFixedBufferSize] = "earlier";
        EXPECT_FALSE(LInvoiceEmail(Profile(), c.key, c.given ? c.given : "", c.given != nullptr,
                                   true, true, nullptr, error));
        EXPECT_EQ(std::string(error), Formatted(kNoEmailRecipient, c.named));
        strcpy(error, "earlier");
        EXPECT_FALSE(LQuoteEmail(Profile(), c.key, c.given ? c.given : "", c.given != nullptr,
                                 false, false, nullptr, LStringLongTemplate<char>("本文"), error));
        EXPECT_EQ(std::string(error), Formatted(kNoEmailRecipient, c.named));
    }
    EXPECT_EQ(MessageCount(), 0u);
    EXPECT_EQ(InvLog(kKey), "");
}

// Fax numbers that must not be sent to: none stored, one with a line break, a document
// that opens nothing.
TEST_F(DocumentSendTest, UnusableFaxNumbersAreRefused) {
    const std::string customer = print_test::kCustomerName;
    struct Case {
        const char* what;
        std::string stored;
        const char* key;
        std::string named;
    } cases[] = {
        {"none stored", "", kKey, customer},
        {"a line break", "03 1234\r\n5678", kKey, customer},
        {"no such document", kCustomerFax, "99999", ""},
    };
    for (const Document& document : Documents())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(document.name) + ": " + c.what);
            SetCustomer({{"Fax", c.stored}});
            char error[kLFixedBufferSize] = "earlier";
            EXPECT_FALSE(document.fax(Profile(), c.key, error));
            EXPECT_EQ(std::string(error), Formatted(kNoFaxNumber, c.named));
        }
    EXPECT_EQ(MessageCount(), 0u);
    EXPECT_EQ(InvLog(kKey), "");
}

// The automated thread's quote e-mail: a given message replaces the built one under the
// built subject, an empty one sends the built message; without a view the prompt flags
// change nothing and the given list goes whole.
TEST_F(DocumentSendTest, QuoteEmailWithAGivenMessage) {
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> built;
    LQuoteEmailSubjectAndMessage(Profile(), kKey, "", subject, built);
    const char* given = "お見積りの有効期限が近づいております。\r\nご検討ください。\r\n";
    char error[kLFixedBufferSize] = "earlier";
    ASSERT_TRUE(LQuoteEmail(Profile(), kKey, "buyer@example.test", true, true, true, nullptr,
                            LStringLongTemplate<char>(given), error))
        << error;
    ASSERT_TRUE(LQuoteEmail(Profile(), kKey, "a@example.test ,\tb@example.test", true, true, true,
                            nullptr, LStringLongTemplate<char>(), error))
        << error;
    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(FirstLines(messages[0].envelope, 2), std::string(kSender) + "\nbuyer@example.test\n");
    EXPECT_EQ(messages[0].subject, subject);
    EXPECT_EQ(messages[0].text, given);
    EXPECT_EQ(messages[0].attachments.size(), 1u);
    EXPECT_EQ(FirstLines(messages[1].envelope, 3),
              std::string(kSender) + "\na@example.test\nb@example.test\n");
    EXPECT_EQ(messages[1].text, built.c_str());
}

// Two businesses, each on its own thread, send invoices of one attachment name at once:
// every recipient gets the PDF of its own business's invoice.
TEST_F(DocumentSendTest, TwoBusinessesOnTwoThreadsEachSendTheirOwnInvoice) {
    LProfile second;
    second.SetDatabaseName(Home().Path(".local/share/Tallion/Shared/MultiBus/2").c_str());
    {
        LRecord company;
        LOptionRecordOpen(second, company, "Company");
        company.SetString("Name", "ABC");
        ASSERT_TRUE(company.Flush());
        LRecord invoice;
        LFileStoreListBase(second.GetDataStore(), "Invoices").CreateNewRecord(invoice, kKey);
        print_test::SetFields(invoice, {{"Customer", print_test::kCustomerName},
                                        {"Date", "2024-06-01"},
                                        {"ItemCount", "1"},
                                        {"Item1Description", "別の会社の品物"},
                                        {"Item1Qty", "3.000000"},
                                        {"Item1UnitValue", "5000"},
                                        {"Total", "15000"}});
        ASSERT_TRUE(invoice.Flush());
    }
    SetCustomer(second, print_test::kCustomerName, {{"Email", "other@example.test"}});
    const Document& invoice = Documents()[0];
    std::string first = ReferencePdf(invoice, Profile(), kKey);
    std::string other = ReferencePdf(invoice, second, kKey);
    ASSERT_NE(first, other);

    constexpr int kRounds = 4;
    bool sent[2][kRounds] = {};
    auto run = [&](LProfile& business, bool* results) {
        for (int i = 0; i < kRounds; ++i) {
            char error[kLFixedBufferSize];
            results[i] = LInvoiceEmail(business, kKey, "", false, false, false, nullptr, error);
        }
    };
    std::thread a(run, std::ref(Profile()), sent[0]);
    std::thread b(run, std::ref(second), sent[1]);
    a.join();
    b.join();
    for (int i = 0; i < kRounds; ++i)
        EXPECT_TRUE(sent[0][i] && sent[1][i]) << i;

    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 2u * kRounds);
    int toFirst = 0;
    for (const Received& message : messages) {
        ASSERT_EQ(message.attachments.size(), 1u);
        EXPECT_EQ(message.attachments[0].first, "ABC-請求書-10001.pdf");
        bool isFirst = message.envelope.find(kCustomerEmail) != std::string::npos;
        toFirst += isFirst;
        EXPECT_TRUE(SameBytes(message.attachments[0].second, isFirst ? first : other))
            << message.envelope;
    }
    EXPECT_EQ(toFirst, kRounds);
    EXPECT_TRUE(LeftPdfs().empty());
}

// Saving into a folder: company name, the document's word, a blank and the number, the
// composer's bytes, an older file of that name replaced without a question.
TEST_F(DocumentSendTest, SaveToPdfInFolderNamesTheFileAfterCompanyAndDocument) {
    using SaveInFolder = bool (*)(LProfile&, const char*, QWidget*, const char*);
    struct Row {
        const Document& document;
        SaveInFolder save;
        const char* file;
    } rows[] = {
        {Documents()[0], &LInvoiceSaveToPDFInFolder, "ABC請求書 10001.pdf"},
        {Documents()[1], &LOrderSaveToPDFInFolder, "ABC注文書 10001.pdf"},
        {Documents()[2], &LQuoteSaveToPDFInFolder, "ABC見積書 10001.pdf"},
        {Documents()[3], &LCreditNoteSaveToPDFInFolder, "ABC貸方票 10001.pdf"},
    };
    std::string folder = Home().Path("saved");
    std::filesystem::create_directories(folder);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document.name);
        std::string path = folder + "/" + row.file;
        net_test::WriteFile(path, "older");
        EXPECT_TRUE(row.save(Profile(), kKey, nullptr, folder.c_str()));
        EXPECT_TRUE(
            SameBytes(net_test::ReadFile(path), ReferencePdf(row.document, Profile(), kKey)));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              4);
}

// Printing without a window logs its outcome on the stored invoice, printed or not; a
// number that opens nothing makes no record.
TEST_F(DocumentSendTest, PrintOutcomeIsLoggedOnTheInvoice) {
    bool printed = LInvoicePrint(Profile(), kKey, nullptr);
    EXPECT_NE(InvLog(kKey).find(printed ? "請求書10001が印刷されました。"
                                        : "請求書10001の印刷に失敗しました。"),
              std::string::npos)
        << InvLog(kKey);
    LInvoicePrint(Profile(), "99999", nullptr);
    EXPECT_FALSE(
        LFileStoreListBase(Profile().GetDataStore(), "Invoices").TestRecordExists("99999"));
}
