#include "tests/app/net/SendTestSupport.h"

#include "app/net/LDocumentSend.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LReportPDF.h"
#include "app/print/LSalesDocumentComposer.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "tests/common/CommandOutput.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

// This folder of the clone (written by the build).
extern const char kNetTestDir[];

namespace send_test {

namespace {

// One template body serves the four printer data types, and each instance has the plain signature
// that Document::writePdf points to.
template <class Data>
bool WritePdf(LProfile& business, const char* key, const char* path) {
    Data data(business, key);
    return LReportWritePDF(path, data);
}

// 2024-07-01 09:30:15 in Tokyo.
constexpr time_t kFixedTime = 1719793815;

// The Subject header of a raw message, its folded lines joined.
std::string RawSubject(const std::string& raw) {
    std::istringstream in(raw);
    std::string line, subject;
    bool inSubject = false;
    while (std::getline(in, line)) {
        // getline splits at '\n' and leaves the '\r' of a CRLF ending. Without this cut the blank
        // line after the headers would be "\r" rather than empty, and the search would run on into
        // the body.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first empty line ends the headers, so a body line starting with "Subject:" is not
        // picked up.
        if (line.empty())
            break;
        // A header line that starts with a space or tab continues the one before. It is added with
        // that leading character, so unfolding removes the line break and nothing else.
        if (inSubject && (line[0] == ' ' || line[0] == '\t')) {
            subject += line;
            continue;
        }
        // rfind at position 0 tests for a prefix, here with exact case. The flag is worked out
        // again for each new header, so folded lines of other headers are passed over.
        inSubject = line.rfind("Subject:", 0) == 0;
        if (inSubject)
            subject = line.substr(8);
    }
    // The space after the colon is still at the front, as substr(8) drops just "Subject:". A
    // message without the header gives an empty string.
    return subject;
}

} // namespace

// The mail and fax functions differ in their parameters, for instance the credit note's e-mail
// takes fewer. The lambdas bring them to one signature, and since they capture nothing they
// convert to plain function pointers. A new entry here is also written as a record by SetUp.
const std::vector<Document>& Documents() {
    static const std::vector<Document> documents = {
        {"invoice", "Invoices", &LSendInvoiceMember, "ABC-請求書-10001.pdf",
         [](LProfile& b, const char* k, char* e) {
             return LInvoiceEmail(b, k, "", false, false, false, nullptr, e);
         },
         [](LProfile& b, const char* k, char* e) { return LInvoiceFax(b, k, nullptr, e); },
         &WritePdf<LInvoicePrinterData>},
        {"order", "Orders", &LSendOrderMember, "ABC-Order-10001.pdf",
         [](LProfile& b, const char* k, char* e) {
             return LOrderEmail(b, k, "", false, false, false, nullptr, e);
         },
         [](LProfile& b, const char* k, char* e) { return LOrderFax(b, k, nullptr, e); },
         &WritePdf<LOrderPrinterData>},
        {"quote", "Quotes", &LSendQuoteMember, "ABC-Quote-10001.pdf",
         [](LProfile& b, const char* k, char* e) {
             return LQuoteEmail(b, k, "", false, false, false, nullptr, e);
         },
         [](LProfile& b, const char* k, char* e) { return LQuoteFax(b, k, nullptr, e); },
         &WritePdf<LQuotePrinterData>},
        {"credit note", "CreditNotes", &LSendCreditNoteMember, "ABC-CreditNote-10001.pdf",
         [](LProfile& b, const char* k, char* e) { return LCreditNoteEmail(b, k, nullptr, e); },
         [](LProfile& b, const char* k, char* e) { return LCreditNoteFax(b, k, nullptr, e); },
         &WritePdf<LCreditNotePrinterData>},
    };
    return documents;
}

void SendTest::SetUp() {
    InvoiceBusinessTest::SetUp();
    // The clock is fixed before any record is written, so what reads it below gets the same time
    // on each run.
    LClockSetFixedTime(kFixedTime);
    LIPSetLocalFQDN("localhost");
    // "ABC" is the first part of the attachment names in Documents(), so the two must change
    // together.
    SetOptions("Company", {{"Name", "ABC"}});
    SetCustomer({{"Email", kCustomerEmail}, {"Fax", kCustomerFax}});
    for (const Document& document : Documents())
        WriteInvoice(document.list, kKey, 1);

    m_store = Home().Path("store");
    // Each "--reject" takes an address and the reply code for it. 550 is a permanent refusal in
    // SMTP.
    m_server = net_test::StartSMTPServer(m_store, {"--reject", std::string(kRefused) + ":550",
                                                   "--reject", std::string(kRefusedToo) + ":550"});
    // The port used below means nothing unless the server runs. A fatal failure in SetUp also
    // keeps the test body from running.
    ASSERT_TRUE(m_server->IsRunning());
    // The settings list below holds host.c_str(), so this string has to be a named variable that
    // outlives the loop.
    std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
    for (auto [key, value] : {std::pair<const char*, const char*>{"DefaultsSet", "1"},
                              {"SendDirect", "0"},
                              {"UseSMTPHost", "1"},
                              {"MailSMTPHost", host.c_str()},
                              {"ReplyToEmail", kSender}})
        ASSERT_TRUE(LUserSettingSetString("Email", key, value));
    ASSERT_TRUE(LUserSettingSetString("Fax", "Gateway", "fax.example.test"));
}

// The server process is let go before the base class takes down what it was started on. The reset
// does nothing if SetUp failed before there was a server.
void SendTest::TearDown() {
    m_server.reset();
    InvoiceBusinessTest::TearDown();
}

// Tests take this count before a step and hand it to MessagesFrom afterwards, which then gives
// just the messages of that step.
size_t SendTest::MessageCount() const {
    return net_test::StoredMessages(m_store).size();
}

// Reads one folder per message, with the decoded parts in separate files. The index n is a valid
// cut only while StoredMessages lists the folders in order of arrival. An n at or past the end
// gives an empty vector.
std::vector<Received> SendTest::MessagesFrom(size_t n) const {
    std::vector<Received> messages;
    std::vector<std::string> folders = net_test::StoredMessages(m_store);
    for (size_t i = n; i < folders.size(); ++i) {
        const std::string& folder = folders[i];
        Received message;
        message.envelope = net_test::ReadFile(folder + "/envelope.txt");
        message.rawSubject = RawSubject(net_test::ReadFile(folder + "/raw.eml"));
        message.subject = net_test::ReadFile(folder + "/subject.txt");
        message.text = net_test::ReadFile(folder + "/text.txt");
        message.html = net_test::ReadFile(folder + "/html.txt");
        // The command goes through a shell, and the quotes keep a path with spaces in one
        // argument.
        message.tree = tallion_test::CommandOutput(
            "python3 '" + std::string(kNetTestDir) + "/mime_tree.py' '" + folder + "/raw.eml'");
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to give the attachments
        // the same order on each run.
        std::sort(files.begin(), files.end());
        // The name starts after the first hyphen from index 4 on. For "att-1-ABC-Order-10001.pdf"
        // that hyphen is at 5, which leaves "ABC-Order-10001.pdf" with its own hyphens kept.
        for (const std::string& file : files)
            if (file.rfind("att-", 0) == 0)
                message.attachments.emplace_back(file.substr(file.find('-', 4) + 1),
                                                 net_test::ReadFile(folder + "/" + file));
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<std::string> SendTest::LeftPdfs() const {
    char folder[kLFixedBufferSize];
    LFile::GetTempFolder(folder);
    std::vector<std::string> pdfs;
    std::error_code error;
    // With the error code passed in, a temporary folder that can't be opened gives an empty range
    // instead of an exception. The extension is compared with exact case.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.path().extension() == ".pdf")
            pdfs.push_back(entry.path().string());
    return pdfs;
}

// A missing invoice and an invoice with an empty "InvLog" both give "", so a test that expects an
// empty log does not prove that the record exists.
std::string SendTest::InvLog(LProfile& business, const char* key) {
    LInvoice invoice;
    LStringLongTemplate<char> log;
    if (LFileStoreListBase(business.GetDataStore(), "Invoices").Open(invoice, key))
        invoice.GetString("InvLog", "", log);
    return log.c_str();
}

// Opens the customer or, if there is none by that name, creates it, so a test adds further
// customers just by naming them. ASSERT_TRUE needs a function returning void, and its failure
// leaves this function but not the calling test.
void SendTest::SetCustomer(LProfile& business, const char* customer,
                           const print_test::Fields& fields) {
    LFileStoreListBase customers(business.GetDataStore(), "Customers");
    LRecord record;
    if (!customers.Open(record, customer))
        customers.CreateNewRecord(record, customer);
    print_test::SetFields(record, fields);
    ASSERT_TRUE(record.Flush());
}

std::string SendTest::ReferencePdf(const Document& document, LProfile& business, const char* key) {
    std::string path = Home().Path(std::string("reference-") + document.list + ".pdf");
    // This is an EXPECT because ASSERT can't be used in a function that returns a value. After a
    // failed write the test goes on with whatever ReadFile gives.
    EXPECT_TRUE(document.writePdf(business, key, path.c_str())) << document.name;
    std::string bytes = net_test::ReadFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// The format must contain "%s": without it find gives npos and replace throws. The text is
// inserted rather than printed, so a '%' in it stays as it is.
std::string Formatted(const char* format, const std::string& text) {
    std::string out = format;
    out.replace(out.find("%s"), 2, text);
    return out;
}

// Splits at white space and matches each piece as a whole. "=?UTF-8?B?QQ==?= =?utf-8?Q?B?="
// passes, while "Re: =?UTF-8?B?QQ==?=" fails at "Re:". Two words with no space between them fail
// too, since the text part may not contain '?'. A header without any word gives false.
bool OnlyEncodedWords(const std::string& header) {
    static const std::regex word("=\\?[Uu][Tt][Ff]-8\\?[BbQq]\\?[^?\\s]*\\?=");
    std::istringstream in(header);
    std::string token;
    bool any = false;
    while (in >> token) {
        if (!std::regex_match(token, word))
            return false;
        any = true;
    }
    return any;
}

} // namespace send_test
